/*
 * Asks a chooser callback what to do with the file, does it, and reports one result to done on the
 * calling thread before Share returns. Without a chooser, or on cancel, the result is NotShared
 * with an empty target. Copying a picture tries the copier program first and the path as text
 * second, and the target of a successful result tells which one worked.
 */
#include "platform/share/DesktopShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace truco {

DesktopShareSheet::DesktopShareSheet(Chooser chooser, FolderOpener openFolder,
                                     TextClipboard setClipboardText)
    : _chooser(std::move(chooser)),
      _openFolder(std::move(openFolder)),
      _setClipboardText(std::move(setClipboardText)) {}

void DesktopShareSheet::Share(const ShareRequest& request, Done done) {
    Choice choice = _chooser ? _chooser(request) : Choice::Cancel;
    ShareResult result{ShareStatus::NotShared, ""};
    if (choice == Choice::OpenFolder) {
        result = OpenFolder(request);
    } else if (choice == Choice::CopyPicture) {
        result = CopyPicture(request);
    }
    if (done) {
        done(result);
    }
}

ShareResult DesktopShareSheet::OpenFolder(const ShareRequest& request) const {
    // A bare file name has an empty parent path, which is handed to the opener as it is.
    std::filesystem::path folder = request.File.parent_path();
    if (_openFolder && _openFolder(folder)) {
        return {ShareStatus::Shared, TARGET_FOLDER};
    }
    return {ShareStatus::NotShared, TARGET_FOLDER};
}

ShareResult DesktopShareSheet::CopyPicture(const ShareRequest& request) const {
    if (CopyPictureWithProgram(request.File)) {
        return {ShareStatus::Shared, TARGET_PICTURE};
    }
    if (_setClipboardText && _setClipboardText(request.File.string())) {
        return {ShareStatus::Shared, TARGET_PATH};
    }
    return {ShareStatus::NotShared, TARGET_PICTURE};
}

// The program is started directly with the file as one argument, so no shell reads the path.
bool DesktopShareSheet::CopyPictureWithProgram(const std::filesystem::path& file) const {
    if (_pictureCopier.empty()) {
        return false;
    }
    std::vector<std::string> args = {_pictureCopier, "-selection", "clipboard",  "-t",
                                     "image/png",    "-i",         file.string()};
    // posix_spawnp takes mutable char pointers ended by a null one. They point into args, which
    // must not change or go before the call.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A program that cannot be started shows either as a nonzero return here or as a child that
    // exits with 127; both end in false.
    if (posix_spawnp(&pid, _pictureCopier.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    // Blocks the caller until the program exits; a wait broken off by a signal is simply repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // A program killed by a signal has no exit code and counts as failed, so the caller falls back
    // to the path.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace truco
