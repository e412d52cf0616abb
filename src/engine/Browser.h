#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Opens web addresses (and folders) with the desktop's opener, started directly with the
// address as its one argument: no shell ever sees it, so an address cannot become a command.
class Browser {
  public:
    // An absolute http or https address of printable ASCII without blanks.
    static bool IsWebAddress(std::string_view url);
    // False (and a log line) when the address is refused or the opener cannot start.
    static bool Open(std::string_view url);
    // An existing folder, by absolute path.
    static bool OpenFolder(const std::filesystem::path& folder);
    // The opener program ("xdg-open" by default); tests put a recorder in its place.
    static void SetOpener(std::string program);

  private:
    static bool Launch(const std::string& argument);
};

}  // namespace engine
