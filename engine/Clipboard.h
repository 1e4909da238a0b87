#pragma once

#include <functional>
#include <string>

namespace engine {

// The system clipboard. Headless it is a text kept in memory; the desktop player hands it to the
// window's clipboard, so a copy reaches other programs.
class Clipboard {
  public:
    static void SetText(const std::string& text);
    static std::string GetText();
    // Where the text goes and comes from; unset, the in-memory text.
    static void SetBackend(std::function<void(const std::string&)> set, std::function<std::string()> get);
};

}  // namespace engine
