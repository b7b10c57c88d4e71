/*
 * Moves whole length-prefixed frames over a socket, looping because one send or recv may carry
 * only part of what was asked. Write and Read agree on the byte order of the length and on the
 * size limit. Nothing here locks, so threads that share a socket must take turns at whole frames,
 * or headers and bodies would mix.
 */
#include "core/helpers/host_frames.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace qv::host_frames {
namespace {

bool WriteAll(int socket, const char* bytes, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL: a host that has gone away must not end the program with SIGPIPE.
        const ssize_t written = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int socket, char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t read = ::recv(socket, bytes, size, 0);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return false;
        bytes += read;
        size -= static_cast<size_t>(read);
    }
    return true;
}

}  // namespace

bool Write(int socket, std::string_view body) {
    // Refused before any byte is sent, so the stream stays in step for the next frame.
    if (body.size() > kLargestFrame) return false;
    const auto size = static_cast<uint32_t>(body.size());
    // High byte first: a body of 300 bytes gives 0, 0, 1, 44, which Read turns back into 1 * 256 +
    // 44.
    const std::array<char, 4> header{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                                     static_cast<char>(size >> 8), static_cast<char>(size)};
    return WriteAll(socket, header.data(), header.size()) && WriteAll(socket, body.data(), body.size());
}

Status Read(int socket, std::string& body) {
    std::array<unsigned char, 4> header{};
    if (!ReadAll(socket, reinterpret_cast<char*>(header.data()), header.size())) return Status::Closed;
    const size_t size = (size_t{header[0]} << 24) | (size_t{header[1]} << 16) | (size_t{header[2]} << 8) | header[3];
    if (size > kLargestFrame) {
        // Skipping the body keeps the stream in step, so the frames after it still arrive.
        std::array<char, 4096> scrap{};
        // A length of 70000 takes 17 full reads of 4096 bytes and a last one of 368.
        for (size_t left = size; left > 0;) {
            const size_t part = std::min(left, scrap.size());
            if (!ReadAll(socket, scrap.data(), part)) return Status::Closed;
            left -= part;
        }
        return Status::TooLarge;
    }
    // A length of 0 counts as a frame with an empty body.
    body.resize(size);
    return ReadAll(socket, body.data(), size) ? Status::Frame : Status::Closed;
}

}  // namespace qv::host_frames
