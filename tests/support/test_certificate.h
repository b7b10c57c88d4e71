#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

namespace qv::test {

/// A throwaway authority, and a certificate for loopback that it signed, made with the openssl tool in `folder`: what a
/// host serves under and what its players trust.
struct TestCertificate {
    std::filesystem::path authority, certificate, key;

    /// `names` are the certificate's subject alternative names, in the openssl tool's form.
    explicit TestCertificate(const std::filesystem::path& folder,
                             const std::string& names = "IP:127.0.0.1,DNS:localhost")
        : authority(folder / "ca.pem"), certificate(folder / "cert.pem"), key(folder / "key.pem") {
        std::filesystem::create_directories(folder);
        const std::string f = folder.string();
        const std::string commands = fmt::format(
            "cd '{0}' && printf 'subjectAltName={1}\\n' > names.cnf && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=TestAuthority "
            "-keyout ca-key.pem -out ca.pem && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 -keyout key.pem "
            "-out request.pem && "
            "openssl x509 -req -in request.pem -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 "
            "-extfile names.cnf -out cert.pem",
            f, names);
        made = std::system(fmt::format("({}) > '{}/openssl.log' 2>&1", commands, f).c_str()) == 0;
    }

    /// False when the tool failed; its output is in the folder's openssl.log.
    bool made = false;
};

}  // namespace qv::test
