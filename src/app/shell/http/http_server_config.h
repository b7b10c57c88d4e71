#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

/// The settings of the HTTP-server mode, from "http_server_cfg.json" among the configuration files. A member that the
/// file lacks keeps its default, except the four server addresses, which it must name.
struct HttpServerConfig {
    static constexpr std::string_view cfgFile = "http_server_cfg.json";

    /// Where resources of local ids are downloaded from, and those of global ids.
    std::string fileServerLocalUrl = "http://127.0.0.1:19334";
    std::string fileServerGlobalUrl = "http://127.0.0.1:19334";
    /// Seconds for one download; the service replaces a value outside 1 to 5 by 1.
    int32_t timeout = 1;
    /// 0 takes any free port.
    int32_t httpServerPort = 8282;
    /// The numeric IPv4 address to listen at: loopback, unless the file names another ("0.0.0.0" takes every one).
    std::string httpServerAddress = "127.0.0.1";
    /// Seconds that a connection may stay silent inside a request or an answer before it is closed.
    uint32_t httpServerSilenceSeconds = 10;
    /// Connections that one client address may hold at once.
    uint32_t httpServerConnectionsPerAddress = 8;
    /// Requests must carry both in Basic authentication, when both are set.
    std::string httpServerUserName;
    std::string httpServerPassword;
    std::string resDetailServerLocalUrl = "http://127.0.0.1:30200";
    std::string resDetailServerGlobalUrl = "http://127.0.0.1:30200";
    std::string jAvatarManFile = "d:/AvatarManJson.txt";
    std::string jAvatarWomanFile = "d:/AvatarWomanJson.txt";
    std::string jItemFile = "d:/ItemJson.txt";
    /// Whether start-up writes the avatars to those files and asks the resource-detail server about the shop's items.
    bool bExport = false;
    /// The account of those questions, eight decimal digits, and its password.
    std::string exportAccount = "10000001";
    std::string exportPassword;

    /// Why the last LoadServerCfg failed, naming the file and, where it is to blame, the member.
    std::string failure;

    static std::string_view GetConfigFile() { return cfgFile; }

    /// Fills the record from the file. False when the file is missing, is no JSON object, has a member of the wrong
    /// type, or lacks an address; the record may then be partly filled.
    bool LoadServerCfg();
};

}  // namespace qv
