/*
 * Runs a real tinyproxy as a child process for tests. The constructor finds the program, then
 * picks a port, writes a configuration, forks and polls until the port accepts connections. The
 * process id is the shared state: it is positive while a child is owned and -1 once that child has
 * been reaped, which the destructor relies on.
 */
#include "tinyproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Searches PATH in order, then /usr/bin and /usr/sbin, since a user's PATH often lacks the latter.
// Empty entries, as in "/bin::/opt", are skipped. Returns an empty string when nothing executable
// is found.
std::string FindBinary() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(std::string(path != nullptr ? path : "") + ":/usr/bin:/usr/sbin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/tinyproxy";
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Port and address are stored in network byte order, as the socket calls expect.
sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port nobody listens on right now; the system may hand it out again later.
std::uint16_t FreePort() {
  // Binding to port 0 makes the system choose a free port, and getsockname then tells which one it
  // chose.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free loopback port for tinyproxy");
  close(fd);
  return ntohs(address.sin_port);
}

// Tells whether something listens on the port by connecting and hanging up at once; TryStart polls
// it to learn when the proxy is ready.
bool Accepts(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Tinyproxy::Tinyproxy() {
  const std::string binary = FindBinary();
  if (binary.empty())
    throw std::runtime_error(
        "tinyproxy is not installed (Debian package \"tinyproxy\"; scripts/setup.sh installs it)");
  std::string failure;
  // The free port may be taken between the check and tinyproxy's bind: try a few.
  for (int attempt = 0; attempt < 3; ++attempt)
    if (TryStart(binary, failure)) return;
  throw std::runtime_error("tinyproxy did not start: " + failure);
}

Tinyproxy::~Tinyproxy() {
  // The guard matters because kill with -1 would signal every process this user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waiting reaps the child and makes sure it has ended before the member dir_ deletes the folder
  // it logs to.
  waitpid(pid_, nullptr, 0);
}

// Makes one attempt on a fresh port. False means the child is already reaped, pid_ is -1 and
// `failure` says why, so the constructor can simply call it again.
bool Tinyproxy::TryStart(const std::string& binary, std::string& failure) {
  port_ = FreePort();
  std::ostringstream config;
  config << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\n"
         << "LogFile \"" << dir_.Child("tinyproxy.log") << "\"\nLogLevel Connect\n"
         << "MaxClients 20\nAllow 127.0.0.1\nViaProxyName \"" << kViaName << "\"\n";
  // Files and strings are prepared before the fork, because the child must not allocate memory.
  const std::string configFile = dir_.WriteFile("tinyproxy.conf", config.str());
  const std::string output = dir_.Child("output.txt");
  const int outputFd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork for tinyproxy");
  if (pid_ == 0) {
    // Child of a threaded process: only async-signal-safe calls until exec. It stays in the
    // foreground (-d) so that this process owns it.
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
    execl(binary.c_str(), "tinyproxy", "-d", "-c", configFile.c_str(), static_cast<char*>(nullptr));
    // Reached when execl fails. _exit skips the exit handlers and stream buffers copied from the
    // parent.
    _exit(127);
  }
  close(outputFd);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Accepts(port_)) return true;
    int status = 0;
    // With WNOHANG this returns 0 while the child runs and its id once it has exited, for instance
    // because the port was taken. The child is then reaped, so its id must be forgotten.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      failure = ReadAll(output) + ReadAll(dir_.Child("tinyproxy.log"));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // SIGKILL cannot be caught or ignored, so the waitpid that follows does not hang on a stubborn
  // child.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  failure = "not listening on port " + std::to_string(port_) + " after 5 s";
  return false;
}

std::string Tinyproxy::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string Tinyproxy::log() const {
  return ReadAll(dir_.Child("tinyproxy.log"));
}
