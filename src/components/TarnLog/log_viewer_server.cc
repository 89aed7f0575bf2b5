/*
 * Runs the viewer's socket side on one thread. A signal handler writes a byte to a self-pipe, and
 * Run polls that pipe, the listening socket and every client socket together. Each client fills a
 * fixed-size record buffer across as many reads as it takes. Each full record goes to the log file
 * and the observer, then gets a reply. InstallStopSignals must run before Run for the stop pipe to
 * exist, and Listen must succeed before Run so that there is a listener to poll.
 */
#include "log_viewer_server.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tarn::viewer {
namespace {

int g_stopPipe[2] = {-1, -1};

// Only async-signal-safe work happens here: one byte is written to the non-blocking pipe and errno
// is restored. If the pipe is full, the byte is dropped instead of blocking, and the bytes already
// waiting still wake Run.
void OnStopSignal(int) {
  int saved = errno;
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(g_stopPipe[1], &c, 1);
  errno = saved;
}

// How often the viewer looks whether the program that started it still runs.
constexpr int kParentCheckMs = 500;
constexpr int kReplyWaitMs = 1000;

}  // namespace

void InstallStopSignals() {
  // Ignoring SIGPIPE makes a write to a client that has gone return an error instead of ending the
  // process.
  if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

LogViewerServer::~LogViewerServer() { Close(); }

bool LogViewerServer::Listen(const LogSocketAddress& address, std::string& error) {
  address_ = address;
  // A connection that succeeds means a live viewer already owns this address.
  int probe = ConnectLogSocket(address);
  if (probe >= 0) {
    ::close(probe);
    error = "another log viewer listens on " + address.display;
    return false;
  }
  if (!address.abstractName) {
    struct stat st {};
    // lstat does not follow a link, so a symlink at the path counts as not a socket and is
    // refused.
    if (::lstat(address.addr.sun_path, &st) == 0) {
      if (!S_ISSOCK(st.st_mode)) {
        error = address.display + " exists and is not a socket";
        return false;
      }
      ::unlink(address.addr.sun_path);  // left behind by a viewer that was killed
    }
  }
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<const sockaddr*>(&address.addr), address.length) != 0 ||
      ::listen(listener_, 16) != 0) {
    error = "cannot listen on " + address.display + ": " + std::strerror(errno);
    return false;
  }
  if (!address.abstractName) {
    ::chmod(address.addr.sun_path, 0600);
    struct stat st {};
    // The inode lets CloseListener recognise the file this viewer bound, even after another viewer
    // has replaced it.
    if (::stat(address.addr.sun_path, &st) == 0) socketInode_ = st.st_ino;
  }
  return true;
}

void LogViewerServer::Accept() {
  for (;;) {
    // The listener is non-blocking, so this loop takes every pending connection and stops when
    // accept4 fails with nothing left.
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (!WriteLogReply(fd, kLogReplyReady, kReplyWaitMs)) {
      ::close(fd);
      continue;
    }
    Client c;
    c.fd = fd;
    clients_.push_back(std::move(c));
  }
}

bool LogViewerServer::Serve(Client& client, LogFileWriter& file, bool& end) {
  for (;;) {
    // A record may arrive in pieces, for example 100 bytes and then the rest. `filled` keeps that
    // progress across Run rounds.
    ssize_t n = ::recv(client.fd, client.record.data() + client.filled, kLogRecordBytes - client.filled, 0);
    if (n == 0) return false;
    // EAGAIN means no more data for now, so the client stays. An end of stream or any other error
    // drops it.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    client.filled += static_cast<size_t>(n);
    if (client.filled < kLogRecordBytes) continue;
    client.filled = 0;
    DecodedLogRecord record = DecodeLogRecord(client.record.data());
    file.Write(record.level, record.text);
    if (observer_) observer_(record.level, record.text);
    if (record.level == kLogControl) {
      // Stop listening before answering, so that once the program has the
      // end answer a new viewer can take the socket at once.
      CloseListener();
      WriteLogReply(client.fd, kLogReplyEnd, kReplyWaitMs);
      end = true;
      return true;
    }
    if (!WriteLogReply(client.fd, kLogReplyTaken, kReplyWaitMs)) return false;
  }
}

void LogViewerServer::Run(LogFileWriter& file) {
  pid_t parent = ::getppid();
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back({g_stopPipe[0], POLLIN, 0});
    fds.push_back({listener_, POLLIN, 0});
    for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
    // The time-out wakes the loop even when idle, so the parent check below still runs.
    int r = ::poll(fds.data(), fds.size(), kParentCheckMs);
    if (r < 0 && errno != EINTR) return;
    // When the parent exits, the viewer is reparented and getppid changes.
    if (::getppid() != parent) return;  // the program is gone without stopping us
    if (r <= 0) continue;
    if (fds[0].revents) return;
    if (fds[1].revents & POLLIN) Accept();
    bool end = false;
    std::vector<Client> kept;
    // clients_[i] matches fds[i + 2] because fds was built from clients_ before Accept could
    // append.
    for (size_t i = 0; i < fds.size() - 2; ++i) {
      Client& c = clients_[i];
      bool alive = true;
      if (fds[i + 2].revents & POLLIN) alive = Serve(c, file, end);
      else if (fds[i + 2].revents & (POLLHUP | POLLERR | POLLNVAL)) alive = false;
      // Returning leaves the clients open; the destructor's Close closes them.
      if (end) return;
      if (alive) kept.push_back(std::move(c));
      else ::close(c.fd);
    }
    // Accept() may have appended clients that were not polled this round.
    for (size_t i = fds.size() - 2; i < clients_.size(); ++i) kept.push_back(std::move(clients_[i]));
    clients_ = std::move(kept);
  }
}

void LogViewerServer::CloseListener() {
  // Unlink first, and only our own file: once the path is gone a new viewer
  // may bind it, and that one's file must survive us.
  if (listener_ >= 0 && !address_.abstractName && socketInode_ != 0) {
    struct stat st {};
    if (::stat(address_.addr.sun_path, &st) == 0 && st.st_ino == socketInode_) ::unlink(address_.addr.sun_path);
  }
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void LogViewerServer::Close() {
  CloseListener();
  for (Client& c : clients_) ::close(c.fd);
  clients_.clear();
}

}  // namespace tarn::viewer
