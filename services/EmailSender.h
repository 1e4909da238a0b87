#pragma once

#include <string>

// Opens a plain mail to an address with a subject and a body, through the player's mail program.
class EmailSender {
  public:
    // The mail link; returns it. Nothing opens when the address does not look like one.
    static std::string SendEmail(const std::string& email, const std::string& emailSubject,
                                 const std::string& emailBody);
    // Percent-encodes the UTF-8 bytes as a query value (space as %20), so the mail program gets the text
    // unchanged.
    static std::string MyEscapeURL(const std::string& text);
    // The longest body a link carries; a longer one is cut and says so, as mail programs drop long links.
    static constexpr std::size_t kMaxBodyBytes = 96 * 1024;
};
