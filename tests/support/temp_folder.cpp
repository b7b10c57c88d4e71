#include "support/temp_folder.h"

#include <cstdlib>
#include <system_error>

namespace qv::test {

TempFolder::TempFolder() {
    std::string name = std::filesystem::temp_directory_path() / "quovale-test-XXXXXX";
    if (!mkdtemp(name.data())) {
        throw std::system_error(errno, std::generic_category(), name);
    }
    path_ = name;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace qv::test
