// Stands in for libFuzzer outside the fuzz build: runs the target once on each file that it is given, and on every file
// of the folders. A folder that does not exist holds nothing.

#include <fmt/core.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int inputs = 0;
    for (int index = 1; index < argc; ++index) {
        const auto replay = [&](const std::filesystem::path& path) {
            std::ifstream file(path, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++inputs;
        };
        if (std::filesystem::is_regular_file(argv[index])) replay(argv[index]);
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[index], error))
            if (entry.is_regular_file()) replay(entry.path());
    }
    fmt::print("{} inputs replayed\n", inputs);
    return 0;
}
