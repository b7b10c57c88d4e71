#include "backend/chat_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <glob.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "core/helpers/secrets.h"
#include "engine/base/console.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr const char* kFolderPrefix = "quovale-chat-";
constexpr const char* kAdmin = "@admin";
constexpr const char* kAdminClientId = "quovale-admin";
constexpr const char* kControl = "$CONTROL/dynamic-security/v1";
constexpr const char* kControlAnswers = "$CONTROL/dynamic-security/v1/response";
constexpr int kHashRounds = 101;
constexpr int kSaltBytes = 12;
constexpr int kHashBytes = 64;
constexpr int kPasswordBytes = 24;
constexpr auto kLongestStart = 20s;
/// How long a sign-in waits for the broker to take a password before it goes on without chat.
constexpr auto kLongestAnswer = 10s;
/// Between attempts to start a broker that ends at once.
constexpr auto kRestartPause = 1s;
constexpr auto kListenPeriod = 100ms;
/// Room for the topic and the header beside the payload in a packet.
constexpr size_t kPacketOverhead = 1024;

std::string Base64(const unsigned char* bytes, int count) {
    std::string text(size_t(4 * ((count + 2) / 3)), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, count);
    return text;
}

/// A user of the plugin's own file, with its password as PBKDF2 with SHA-512.
Json StoredClient(const std::string& user, const std::string& clientId, const std::string& password,
                  const std::string& role) {
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1 || PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt, kSaltBytes,
                                                               kHashRounds, EVP_sha512(), kHashBytes, hash) != 1) {
        throw std::runtime_error("cannot hash a password");
    }
    return {{"username", user},
            {"clientid", clientId},
            {"password", Base64(hash, kHashBytes)},
            {"salt", Base64(salt, kSaltBytes)},
            {"iterations", kHashRounds},
            {"roles", {{{"rolename", role}}}}};
}

Json Grant(const char* type, const std::string& topic) {
    return {{"acltype", type}, {"topic", topic}, {"allow", true}};
}

/// Every grant of a role that may do everything below `root`.
Json Everything(const std::string& root) {
    return {Grant("publishClientSend", root), Grant("publishClientReceive", root), Grant("subscribePattern", root)};
}

std::string RoleOf(const std::string& user) {
    return "user:" + user;
}

/// What every user may do: read its own inbox, write to anyone's under its own name, ask the IM service, say its own
/// presence to it, and subscribe to any room, of which it receives only what its seats allow: a subscription made
/// before the seat's grant arrives then still works once it has.
Json OwnGrants(const std::string& user) {
    return {Grant("subscribePattern", ChatTopics::Inbox(user)),
            Grant("publishClientReceive", ChatTopics::Inbox(user)),
            Grant("publishClientSend", ChatTopics::ToUser("+", user, "+")),
            Grant("publishClientSend", ChatTopics::ToService(user, "+")),
            Grant("publishClientSend", ChatTopics::Presence(user)),
            Grant("subscribePattern", ChatTopics::Room("+"))};
}

Json RoomGrants(const std::string& room, const std::string& user) {
    return {Grant("publishClientReceive", ChatTopics::Room(room)),
            Grant("publishClientSend", ChatTopics::InRoom(room, user))};
}

/// A socket bound to the broker's address, at its port or any free one when 0, but not listening: while it is open no
/// other program can be given that port, and a connection to it is refused as by a stopped broker. The broker binds
/// over it with the address reuse that it sets on its own listener. Closed on exec, so that the broker does not keep
/// it.
int ReservePort(const ServiceAddress& where) {
    sockaddr_in address = where.ToNative();
    const int port = where.port;
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    if (socket < 0 || setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (socket >= 0) close(socket);
        throw std::runtime_error(fmt::format("cannot keep port {} for the chat broker", port));
    }
    return socket;
}

int BoundPort(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the chat broker's port has no number");
    }
    return ntohs(address.sin_port);
}

/// Whether the broker at `where` answers a connection.
bool TakesConnections(const ServiceAddress& where) {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ServiceAddress{.listen = where.Local(), .port = where.port}.ToNative();
    const bool up = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return up;
}

/// Run as root, the broker would become another user, who could not read its folder.
std::string OwnUserName() {
    const passwd* entry = getpwuid(geteuid());
    if (!entry) throw std::runtime_error("this process's user has no name");
    return entry->pw_name;
}

std::string FindFile(const std::vector<std::string>& patterns, const char* what) {
    for (const std::string& pattern : patterns) {
        glob_t found{};
        const bool any = glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0;
        std::string first = any ? found.gl_pathv[0] : "";
        globfree(&found);
        if (any) return first;
    }
    throw std::runtime_error(fmt::format("cannot find {}: is mosquitto installed?", what));
}

/// The broker's program on the search path, found before forking, where nothing may allocate.
std::string FindProgram() {
    std::vector<std::string> candidates;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/sbin:/usr/bin";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start) candidates.push_back(folders.substr(start, end - start) + "/mosquitto");
        start = end + 1;
    }
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    throw std::runtime_error("cannot find mosquitto: is it installed?");
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path aside = file.string() + ".new";
    std::ofstream(aside, std::ios::binary) << text;
    std::filesystem::rename(aside, file);
}

/// The folders of brokers whose backend was killed: they hold password hashes, so none outlives the next start.
void SweepStaleFolders(const std::filesystem::path& parent) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix)) continue;
        const pid_t owner = pid_t(std::strtol(name.c_str() + std::strlen(kFolderPrefix), nullptr, 10));
        struct stat status {};
        if (owner <= 0 || lstat(entry.path().c_str(), &status) != 0 || status.st_uid != geteuid()) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::filesystem::remove_all(entry.path(), error);
    }
}

}  // namespace

ChatBroker::ChatBroker(const ServiceAddress& address, size_t largestMessage, const std::filesystem::path& certificate,
                       const std::filesystem::path& key, const ConnectionLimits& limits)
    : address_(address), largestMessage_(largestMessage) {
    if (!certificate.empty()) certificate_ = std::filesystem::absolute(certificate);
    reservation_ = ReservePort(brokerAddress_);
    brokerAddress_.port = BoundPort(reservation_);
    try {
        gate_ = std::make_unique<BrokerGate>(
            address, brokerAddress_.port,
            certificate_.empty() ? BrokerGate::kPlainAnswersToProve : BrokerGate::kTlsAnswersToProve, limits);
    } catch (...) {
        Release();
        throw;
    }
    port_ = address_.port = gate_->Port();
    // In the temporary folder that the environment names, which a test run keeps to itself. Made 0700, since it holds
    // the broker's password hashes, and named after this process so that a later start can tell when it is stale.
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    SweepStaleFolders(temporary);
    std::string pattern = (temporary / fmt::format("{}{}-XXXXXX", kFolderPrefix, getpid())).string();
    if (!mkdtemp(pattern.data())) {
        gate_.reset();
        Release();
        throw std::runtime_error("cannot make the chat broker's folder");
    }
    folder_ = pattern;
    servicePassword_ = RandomSecret(kPasswordBytes);
    adminPassword_ = RandomSecret(kPasswordBytes);
    const Json security{
        {"defaultACLAccess",
         {{"publishClientSend", false}, {"publishClientReceive", false}, {"subscribe", false}, {"unsubscribe", true}}},
        {"clients",
         {StoredClient(kAdmin, kAdminClientId, adminPassword_, "admin"),
          StoredClient(std::string(ChatTopics::kService), std::string(kServiceClientId), servicePassword_, "service")}},
        {"roles",
         {{{"rolename", "admin"}, {"acls", Everything("$CONTROL/dynamic-security/#")}},
          {{"rolename", "service"}, {"acls", Everything("qv/#")}}}},
        {"groups", Json::array()}};
    WriteText(folder_ / "security.json", security.dump());
    const std::string plugin =
        FindFile({"/usr/lib/*/mosquitto_dynamic_security.so", "/usr/lib/mosquitto_dynamic_security.so",
                  "/usr/local/lib/mosquitto_dynamic_security.so", "/usr/local/lib/*/mosquitto_dynamic_security.so"},
                 "mosquitto's dynamic-security plugin");
    // The broker reads the certificate as the user that it runs as, which is ours.
    const std::string tls = certificate_.empty() ? std::string{}
                                                 : fmt::format("certfile {}\nkeyfile {}\n", certificate_.string(),
                                                               std::filesystem::absolute(key).string());
    // What waits for a client is bounded in bytes as well as in number, in flight and queued, so that one that
    // never reads holds a few of the largest messages at most; and a session kept for one that went away goes in time.
    const size_t queued = kQueuedMessagesOfTheLargest * largestMessage_;
    WriteText(folder_ / "broker.conf",
              fmt::format("listener {} {}\n{}allow_anonymous false\nplugin {}\nplugin_opt_config_file {}\n"
                          "persistence false\nlog_dest file {}\nmax_inflight_messages {}\nmax_inflight_bytes {}\n"
                          "max_queued_messages {}\nmax_queued_bytes {}\npersistent_client_expiration {}h\n"
                          "message_size_limit {}\nmax_packet_size {}\nuser {}\n",
                          brokerAddress_.port, brokerAddress_.listen, tls, plugin, (folder_ / "security.json").string(),
                          (folder_ / "broker.log").string(), kInFlightMessages, queued, kQueuedMessages, queued,
                          kKeptSessionHours, largestMessage_, 2 * largestMessage_ + kPacketOverhead, OwnUserName()));

    supervisor_ = std::thread([this] { Supervise(); });
    listener_ = std::thread([this] { Listen(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return tried_; });
    if (started_) {
        // Once the broker is up, so that the first attempt finds it.
        admin_.Subscribe(kControlAnswers);
        admin_.Connect(LocalSettings(kAdmin, kAdminClientId, adminPassword_));
        started_ = changed_.wait_for(lock, kLongestStart, [this] { return admin_.IsOnline(); });
    }
    if (!started_) {
        stopping_ = true;
        if (process_ > 0) kill(process_, SIGTERM);
        changed_.notify_all();
        lock.unlock();
        gate_.reset();
        supervisor_.join();
        listener_.join();
        admin_.Disconnect();
        Release();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw std::runtime_error("the chat broker did not start; is mosquitto installed?");
    }
}

ChatBroker::~ChatBroker() {
    gate_.reset();
    admin_.Disconnect();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (process_ > 0) kill(process_, SIGTERM);
    }
    changed_.notify_all();
    supervisor_.join();
    listener_.join();
    Release();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

MqttClient::Settings ChatBroker::LocalSettings(const std::string& user, const std::string& clientId,
                                               const std::string& password) const {
    return {.host = brokerAddress_.Local(),
            .port = brokerAddress_.port,
            .user = user,
            .clientId = clientId,
            .password = password,
            .pinnedCertificate = certificate_};
}

std::string ChatBroker::Address() const {
    return fmt::format("{}:{}", address_.Host(), port_);
}

void ChatBroker::Supervise() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (heldDown_) {
            changed_.wait(lock);
            continue;
        }
        lock.unlock();
        const bool up = Launch();
        lock.lock();
        if (!tried_) {
            tried_ = true;
            started_ = up;
            changed_.notify_all();
            if (!up) return;
        }
        if (up) {
            const pid_t process = process_;
            lock.unlock();
            waitpid(process, nullptr, 0);
            lock.lock();
            if (!stopping_ && !heldDown_) console::Warning("Backend: the chat broker ended; starting it again");
        }
        process_ = -1;
        // Until it comes back, a program of another test run that asks for any free port could be given this one.
        if (!stopping_ && reservation_ < 0) {
            try {
                reservation_ = ReservePort(brokerAddress_);
            } catch (const std::exception& error) {
                console::Error("Backend: {}", error.what());
            }
        }
        changed_.notify_all();
        if (!up && !stopping_) changed_.wait_for(lock, kRestartPause);
    }
}

bool ChatBroker::Launch() {
    // Everything the child needs is made before the fork: after it, only calls that cannot allocate.
    const std::string program = FindProgram();
    const std::string config = (folder_ / "broker.conf").string();
    const std::string log = (folder_ / "broker.log").string();
    std::vector<char*> arguments{const_cast<char*>("mosquitto"), const_cast<char*>("-c"),
                                 const_cast<char*>(config.c_str()), nullptr};
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Dies with this thread, which lives as long as the backend's broker; so no killed backend leaves its broker.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        // The backend blocks its stop signals to wait for them, and a child inherits that mask: the broker would then
        // ignore its end.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
        // What it says before it reads where to log goes there too.
        const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (output >= 0) {
            dup2(output, STDOUT_FILENO);
            dup2(output, STDERR_FILENO);
        }
        execv(program.c_str(), arguments.data());
        _exit(127);
    }
    {
        const std::lock_guard lock(mutex_);
        if (child < 0) return false;
        process_ = child;
    }
    // Ready once it takes a connection.
    const auto until = std::chrono::steady_clock::now() + kLongestStart;
    bool ended = false;
    while (std::chrono::steady_clock::now() < until) {
        const bool up = TakesConnections(brokerAddress_);
        // A broker that could not have the port has ended, and whatever answered there is not ours.
        if (waitpid(child, nullptr, WNOHANG) == child) {
            ended = true;
            break;
        }
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) break;
            if (up) {
                Release();
                return true;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    console::Error("Backend: the chat broker did not start; see {}", (folder_ / "broker.log").string());
    return false;
}

void ChatBroker::Listen() {
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        const std::vector<MqttClient::Event> events = admin_.Wait(kListenPeriod);
        const std::lock_guard lock(mutex_);
        for (const MqttClient::Event& event : events) {
            const auto* message = std::get_if<MqttClient::Message>(&event);
            if (!message || message->topic != kControlAnswers) continue;
            const Json answer = Json::parse(message->payload, nullptr, false);
            if (!answer.is_object() || !answer.contains("responses") || !answer["responses"].is_array()) continue;
            for (const Json& response : answer["responses"]) {
                const std::string number = response.value("correlationData", "");
                unanswered_.erase(std::strtoull(number.c_str(), nullptr, 10));
                if (response.contains("error")) {
                    console::Warning("Backend: the chat broker refused {}: {}", response.value("command", "?"),
                                     response["error"].dump());
                }
            }
        }
        // Also when the admin connection comes or goes, which a waiting sign-in looks at.
        if (!events.empty()) changed_.notify_all();
    }
}

uint64_t ChatBroker::Send(const std::string& commands) {
    const uint64_t number = ++lastCommand_;
    unanswered_.insert(number);
    // Kept by the connection while the broker is down, and sent once it is back.
    admin_.Publish(kControl, commands);
    return number;
}

std::string ChatBroker::AddUser(const std::string& user, const std::string& clientId) {
    if (!ChatTopics::IsChatId(user)) throw std::invalid_argument("not a chat id: " + user);
    if (!ChatTopics::IsChatId(clientId)) throw std::invalid_argument("not a chat id: " + clientId);
    const std::string password = RandomSecret(kPasswordBytes);
    std::unique_lock lock(mutex_);
    if (!admin_.IsOnline()) throw std::runtime_error("the chat broker is down");
    Json commands = Json::array();
    const std::string correlation = std::to_string(lastCommand_ + 1);
    if (users_.contains(user)) {
        commands.push_back({{"command", "setClientPassword"}, {"username", user}, {"password", password}});
        commands.push_back({{"command", "setClientId"}, {"username", user}, {"clientid", clientId}});
    } else {
        Json grants = OwnGrants(user);
        for (const std::string& room : rooms_[user]) {
            for (Json& grant : RoomGrants(room, user)) grants.push_back(std::move(grant));
        }
        commands.push_back({{"command", "createRole"}, {"rolename", RoleOf(user)}, {"acls", std::move(grants)}});
        commands.push_back({{"command", "createClient"},
                            {"username", user},
                            {"clientid", clientId},
                            {"password", password},
                            {"roles", {{{"rolename", RoleOf(user)}}}}});
        users_.insert(user);
    }
    for (Json& command : commands) command["correlationData"] = correlation;
    const uint64_t number = Send(Json{{"commands", std::move(commands)}}.dump());
    const bool answered = changed_.wait_for(
        lock, kLongestAnswer, [&] { return !unanswered_.contains(number) || stopping_ || !admin_.IsOnline(); });
    if (!answered || unanswered_.contains(number)) throw std::runtime_error("the chat broker does not answer");
    return password;
}

void ChatBroker::Change(const std::string& user, const Json& grants, bool allowed) {
    if (!users_.contains(user)) return;
    Json commands = Json::array();
    const std::string correlation = std::to_string(lastCommand_ + 1);
    for (const Json& grant : grants) {
        commands.push_back({{"command", allowed ? "addRoleACL" : "removeRoleACL"},
                            {"rolename", RoleOf(user)},
                            {"acltype", grant["acltype"]},
                            {"topic", grant["topic"]},
                            {"allow", true},
                            {"correlationData", correlation}});
    }
    Send(Json{{"commands", std::move(commands)}}.dump());
}

void ChatBroker::Seat(const std::string& room, const std::string& user) {
    if (!ChatTopics::IsChatId(room) || !ChatTopics::IsChatId(user)) return;
    const std::lock_guard lock(mutex_);
    if (rooms_[user].insert(room).second) Change(user, RoomGrants(room, user), true);
}

void ChatBroker::Unseat(const std::string& room, const std::string& user) {
    const std::lock_guard lock(mutex_);
    const auto seated = rooms_.find(user);
    if (seated != rooms_.end() && seated->second.erase(room) > 0) {
        Change(user, RoomGrants(room, user), false);
    }
}

bool ChatBroker::IsSettled() const {
    const std::lock_guard lock(mutex_);
    return unanswered_.empty();
}

pid_t ChatBroker::ProcessId() const {
    const std::lock_guard lock(mutex_);
    return process_;
}

void ChatBroker::Kill() {
    std::unique_lock lock(mutex_);
    if (process_ <= 0) return;
    heldDown_ = true;
    kill(process_, SIGKILL);
    changed_.wait(lock, [this] { return process_ <= 0; });
}

void ChatBroker::Restart() {
    std::unique_lock lock(mutex_);
    heldDown_ = false;
    changed_.notify_all();
    // Back once the admin connection is, so that users can be added at once.
    changed_.wait(lock, [this] { return stopping_ || (process_ > 0 && admin_.IsOnline()); });
}

void ChatBroker::Release() {
    if (reservation_ >= 0) close(reservation_);
    reservation_ = -1;
}

}  // namespace qv::backend
