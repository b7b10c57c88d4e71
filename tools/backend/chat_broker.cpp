#include "backend/chat_broker.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "net/mqtt/chat_topics.h"

extern char** environ;

namespace qv::backend {
namespace {

using namespace std::chrono_literals;

constexpr int kHashRounds = 101;
constexpr int kSaltBytes = 12;
constexpr int kHashBytes = 64;
constexpr int kPasswordBytes = 24;
constexpr auto kLongestStart = 20s;
constexpr int kProbeKeepAlive = 5;
constexpr int kProbeTurns = 250;
constexpr int kProbeTurnMilliseconds = 20;

/// Who may publish and read what: each user reads its own inbox, presence and rooms, and writes only where a topic
/// level names it as the sender. The IM service may do anything.
constexpr const char* kAccessList = R"(user @im
topic readwrite qv/#

pattern read qv/user/%u/#
pattern write qv/user/+/%u/+
pattern write qv/im/%u/+
pattern readwrite qv/presence/%u
pattern read qv/presence/+
pattern write qv/room/+/%u
pattern read qv/room/+/+
)";

std::string Base64(const unsigned char* bytes, int count) {
    std::string text(size_t(4 * ((count + 2) / 3)), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, count);
    return text;
}

std::string RandomText(int bytes) {
    std::vector<unsigned char> random(size_t(bytes), 0);
    if (RAND_bytes(random.data(), bytes) != 1) throw std::runtime_error("no random bytes");
    std::string text = Base64(random.data(), bytes);
    // A password goes into no topic, but keep it to letters and digits for the logs of tools that quote it.
    for (char& c : text) {
        if (c == '+' || c == '/' || c == '=') c = 'x';
    }
    return text;
}

/// The broker's own form of a password: PBKDF2 with SHA-512.
std::string HashPassword(const std::string& password) {
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt, kSaltBytes) != 1 || PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt, kSaltBytes,
                                                               kHashRounds, EVP_sha512(), kHashBytes, hash) != 1) {
        throw std::runtime_error("cannot hash a password");
    }
    return fmt::format("$7${}${}${}", kHashRounds, Base64(salt, kSaltBytes), Base64(hash, kHashBytes));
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

/// Run as root, the broker would become another user, who could not read its folder.
std::string OwnUserName() {
    const passwd* entry = getpwuid(geteuid());
    if (!entry) throw std::runtime_error("this process's user has no name");
    return entry->pw_name;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path aside = file.string() + ".new";
    std::ofstream(aside, std::ios::binary) << text;
    std::filesystem::rename(aside, file);
}

}  // namespace

ChatBroker::ChatBroker(const ServiceAddress& address) : address_(address) {
    mosquitto_lib_init();
    // In the temporary folder that the environment names, which a test run keeps to itself.
    std::string pattern = (std::filesystem::temp_directory_path() / "quovale-chat-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make the chat broker's folder");
    folder_ = pattern;
    reservation_ = ReservePort(address);
    port_ = address_.port = BoundPort(reservation_);
    servicePassword_ = RandomText(kPasswordBytes);
    hashes_[std::string(ChatTopics::kService)] = HashPassword(servicePassword_);
    WriteText(folder_ / "acl", kAccessList);
    WriteUsers();
    WriteText(folder_ / "broker.conf",
              fmt::format("listener {} {}\nallow_anonymous false\npassword_file {}\nacl_file {}\n"
                          "persistence false\nlog_dest file {}\nmax_queued_messages 100000\nuser {}\n",
                          port_, address.listen, (folder_ / "passwords").string(), (folder_ / "acl").string(),
                          (folder_ / "broker.log").string(), OwnUserName()));
    Launch();
}

ChatBroker::~ChatBroker() {
    if (process_ > 0) {
        kill(process_, SIGTERM);
        waitpid(process_, nullptr, 0);
    }
    Release();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ChatBroker::Address() const {
    return fmt::format("{}:{}", address_.Host(), port_);
}

void ChatBroker::Launch() {
    const std::string config = (folder_ / "broker.conf").string();
    std::vector<char*> arguments{const_cast<char*>("mosquitto"), const_cast<char*>("-c"),
                                 const_cast<char*>(config.c_str()), nullptr};
    // The backend blocks its stop signals to wait for them, and a spawned program inherits that mask: the broker
    // would then ignore both the end and the reload of its password file.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int spawned = posix_spawnp(&process_, "mosquitto", nullptr, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        process_ = -1;
        Release();
        throw std::runtime_error("cannot start mosquitto: is it installed?");
    }
    // Ready once it takes a connection.
    const auto until = std::chrono::steady_clock::now() + kLongestStart;
    while (std::chrono::steady_clock::now() < until) {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = ServiceAddress{.listen = address_.Local(), .port = port_}.ToNative();
        const bool up = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        // A broker that could not have the port has ended, and whatever answered there is not ours.
        if (waitpid(process_, nullptr, WNOHANG) == process_) break;
        if (up) {
            Release();
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    Release();
    throw std::runtime_error("the chat broker did not start; see " + (folder_ / "broker.log").string());
}

void ChatBroker::WriteUsers() const {
    std::string text;
    for (const auto& [user, hash] : hashes_) text += user + ":" + hash + "\n";
    WriteText(folder_ / "passwords", text);
}

std::string ChatBroker::AddUser(const std::string& user) {
    if (!ChatTopics::IsChatId(user)) throw std::invalid_argument("not a chat id: " + user);
    const std::string password = RandomText(kPasswordBytes);
    {
        const std::lock_guard lock(mutex_);
        hashes_[user] = HashPassword(password);
        WriteUsers();
        Reload();
    }
    // The broker reads the file again in its own time.
    const auto until = std::chrono::steady_clock::now() + kLongestStart;
    while (!Accepts(user, password)) {
        if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the chat broker ignores new users");
        std::this_thread::sleep_for(10ms);
    }
    return password;
}

void ChatBroker::Reload() {
    if (process_ > 0) kill(process_, SIGHUP);
}

bool ChatBroker::Accepts(const std::string& user, const std::string& password) const {
    // The broker's answer to the connection, or -1 before it comes.
    int answer = -1;
    mosquitto* probe = mosquitto_new(nullptr, true, &answer);
    mosquitto_connect_callback_set(probe, [](mosquitto*, void* data, int code) { *static_cast<int*>(data) = code; });
    mosquitto_username_pw_set(probe, user.c_str(), password.c_str());
    if (mosquitto_connect(probe, address_.Local().c_str(), port_, kProbeKeepAlive) == MOSQ_ERR_SUCCESS) {
        for (int turn = 0; turn < kProbeTurns && answer < 0; ++turn) {
            if (mosquitto_loop(probe, kProbeTurnMilliseconds, 1) != MOSQ_ERR_SUCCESS) break;
        }
        mosquitto_disconnect(probe);
    }
    mosquitto_destroy(probe);
    return answer == 0;
}

void ChatBroker::Kill() {
    const std::lock_guard lock(mutex_);
    if (process_ <= 0) return;
    kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
    process_ = -1;
    // Until it comes back, a program of another test run that asks for any free port could be given this one.
    reservation_ = ReservePort(address_);
}

void ChatBroker::Release() {
    if (reservation_ >= 0) close(reservation_);
    reservation_ = -1;
}

void ChatBroker::Restart() {
    const std::lock_guard lock(mutex_);
    if (process_ <= 0) Launch();
}

}  // namespace qv::backend
