// Every test process gets a temporary folder of its own, removed when it ends.
//
// CTest runs each test case as its own process, many at once, and several checkouts may run
// their suites on one machine at the same time. Tests take their scratch folders from
// testing::TempDir(), which reads TEST_TMPDIR; pointing it at a fresh folder per process keeps
// two tests that pick the same folder name from writing over each other.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateTempDir {
  public:
    PrivateTempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/truco-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;  // tests then share the system's folder
        folder_ = pattern;
        setenv("TEST_TMPDIR", folder_.c_str(), 1);
    }
    ~PrivateTempDir() {
        if (folder_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  private:
    std::string folder_;
};

const PrivateTempDir privateTempDir;

}  // namespace
