#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/share/ShareSheet.h"

namespace truco {

// The desktop's stand-in for a phone's share sheet: asks the player whether to open the folder
// that holds the file or to copy the picture to the clipboard. The picture is copied with
// xclip when it is installed; otherwise the file's path goes to the clipboard as text.
class DesktopShareSheet : public ShareSheet {
  public:
    enum class Choice { OpenFolder, CopyPicture, Cancel };
    using Chooser = std::function<Choice(const ShareRequest& request)>;
    using FolderOpener = std::function<bool(const std::filesystem::path& folder)>;
    using TextClipboard = std::function<bool(const std::string& text)>;

    static constexpr const char* TARGET_FOLDER = "file manager";
    static constexpr const char* TARGET_PICTURE = "clipboard (picture)";
    static constexpr const char* TARGET_PATH = "clipboard (path)";

    DesktopShareSheet(Chooser chooser, FolderOpener openFolder, TextClipboard setClipboardText);

    void Share(const ShareRequest& request, Done done) override;

    // The program that puts a picture on the clipboard ("xclip"); tests put a recorder there,
    // an empty name skips it.
    void SetPictureCopier(std::string program) { _pictureCopier = std::move(program); }

  private:
    ShareResult OpenFolder(const ShareRequest& request) const;
    ShareResult CopyPicture(const ShareRequest& request) const;
    bool CopyPictureWithProgram(const std::filesystem::path& file) const;

    Chooser _chooser;
    FolderOpener _openFolder;
    TextClipboard _setClipboardText;
    std::string _pictureCopier = "xclip";
};

}  // namespace truco
