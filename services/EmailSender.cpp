/*
 * Checks a mail address, shortens an overlong body and opens a mailto link built from them.
 * Subject and body are percent-encoded; the address goes in as it is, after the check.
 */
#include "services/EmailSender.h"

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"

std::string EmailSender::MyEscapeURL(const std::string& text) {
    return engine::Encoding::UrlEncode(text);
}

std::string EmailSender::SendEmail(const std::string& email, const std::string& emailSubject,
                                   const std::string& emailBody) {
    // The address is a text of the tables: one address, nothing that could add headers or recipients.
    if (email.empty() || email.find('@') == std::string::npos ||
        email.find_first_of("?&#:/ \r\n,;") != std::string::npos) {
        engine::Debug::LogWarning("EmailSender: not a mail address: " + email);
        return {};
    }
    std::string body = emailBody;
    if (body.size() > kMaxBodyBytes) {
        // The limit of 98304 counts bytes before encoding. If the cut falls inside a UTF-8
        // character, it moves back to that character's first byte, which drops it whole.
        std::size_t cut = kMaxBodyBytes;
        while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
        body.resize(cut);
        body += "\n[cut]";
        engine::Debug::LogWarning("EmailSender: the mail body was cut to " + std::to_string(cut) + " bytes");
    }
    const std::string url =
        "mailto:" + email + "?subject=" + MyEscapeURL(emailSubject) + "&body=" + MyEscapeURL(body);
    engine::Application::OpenURL(url);
    return url;
}
