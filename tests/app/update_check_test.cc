// The update check: the version comparison, and the check and its thread
// with the real Qt Network client against an HTTP server on 127.0.0.1 that
// serves each case (newer, equal, unreadable, shorter, missing, an error
// status, a transfer broken off, a server that never answers), and against
// an HTTPS one whose certificate is or is not trusted; and through the
// system's proxy.
#include "app/update_check.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSslConfiguration>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>

#include "app/settings.h"
#include "loopback_http_server.h"
#include "platform/message_queue.h"
#include "platform/qt/qt_internet_client.h"
#include "profiles/profile_catalogue.h"
#include "test_support.h"

namespace tarn {
namespace {

using LoopbackServer = test::LoopbackHttpServer;

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Qt's networking needs a QCoreApplication. It is created once for the whole suite and never
  // deleted. argc and argv are static because QCoreApplication requires them to stay valid for its
  // whole lifetime.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "update_check_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
  }

  // link.ini in the program folder gives the installed version and the update server that the
  // thread reads. An empty server address is used below to turn the check off.
  void WriteLinkIni(const std::string& server, const std::string& version = "1.0.0") {
    test::WriteFile(program / "link.ini", "[Link]\nVersion=" + version + "\nUpdate Server=" + server + "\n");
  }

  // The thread gets a real Qt client that watches the thread's own stop flag. Its clock is fixed
  // at 1'900'000'000 so the recorded check time can be compared exactly. The start delay is 0 so
  // tests do not wait.
  UpdateThreadSetup ThreadSetup() {
    UpdateThreadSetup s;
    s.programFolder = program.path();
    s.settingsFolder = home.path();
    s.settings = &settings;
    s.openClient = [](const std::atomic<bool>& stop) {
      return OpenQtInternetClient({kUpdateAgent, kInternetSilenceLimitMs, &stop});
    };
    s.nowSeconds = [] { return int64_t{1'900'000'000}; };
    s.startDelayMs = 0;
    return s;
  }

  // Runs one check on the test thread with a fresh client whose stop flag is never set, and
  // returns the check's result code.
  int Check(const std::string& server, const std::string& installed) {
    std::atomic<bool> stop{false};
    auto client = OpenQtInternetClient({kUpdateAgent, kInternetSilenceLimitMs, &stop});
    return RunUpdateCheck(client.get(), {server, installed, home.path()}, settings);
  }

  test::TempDir program, home;
  AppSettings settings;
};

TEST(CompareVersionsTest, PartsCompareAsNumbersAndBadTextIsNamed) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.0.1", "1.0.0", 1},          {"1.0.0", "1.0.1", -1},   {"1.0.0.0", "1.0.0", 0},
      {"1.2", "1.10", -1},            {"1.10", "1.2", 1},       {"01.2", "1.2", 0},
      {"1..2", "1.2", 0},             {".1.", "1", 0},          {"", "0.0", 0},
      {"1.0", "1.0.0.1", -1},         {"1.0.a", "1.0.0", kVersionAInvalid},
      {"1.0.0", "1.0.a", kVersionBInvalid},
      {"x", "y", kVersionAInvalid},   {"1.2.3.4.5", "1", kVersionAInvalid},
      {"1", "1.2.3.4.5", kVersionBInvalid},
      {" 1.0", "1.0", kVersionAInvalid},  {"1.-1", "1.0", kVersionAInvalid},
      {"99999999999999999999999", "9.9", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// For every body the check stores the download byte for byte as configure.ini, sets the notice
// only for kUpdateNewer, and sends exactly one GET with the update agent and a no-cache header. An
// invalid announced version, a missing [UpdateInfo] section and an empty body all give
// kUpdateNotNewer. The last case puts a line of 3 * kUpdateBlockSize + 17 semicolons first, so the
// Version line is reached only after several read blocks.
TEST_F(UpdateCheckTest, EachAnnouncementGivesItsResultAndTheFileIsKept) {
  struct Case {
    const char* installed;
    std::string body;
    int expected;
  } cases[] = {
      {"1.0.0", "[UpdateInfo]\r\nVersion=1.0.1\r\n", kUpdateNewer},
      {"1.0.0", "[UpdateInfo]\nVersion=1.0.0.0\n", kUpdateNotNewer},
      {"1.0.0", "[UpdateInfo]\nVersion=1.0.a\n", kUpdateNotNewer},
      {"1.10", "[UpdateInfo]\nVersion=1.2\n", kUpdateNotNewer},
      {"1.0.0", "[Other]\nVersion=9.0\n", kUpdateNotNewer},
      {"1.0.0", "", kUpdateNotNewer},
      {"1.0.0", std::string(3 * kUpdateBlockSize + 17, ';') + "\n[UpdateInfo]\nVersion=2\n", kUpdateNewer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40));
    // The fixture's settings persist across cases, so the notice is cleared before each one.
    settings.updateMessage.clear();
    LoopbackServer server({200, c.body});
    EXPECT_EQ(Check(server.Address(), c.installed), c.expected);
    EXPECT_EQ(test::ReadFile(home / "configure.ini"), c.body);
    EXPECT_EQ(settings.updateMessage.empty(), c.expected != kUpdateNewer);
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string request = server.Requests()[0];
    // rfind at position 0 tests that the request starts with this line.
    EXPECT_EQ(request.rfind("GET /configure/orvane_configure.ini HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("User-Agent: AutoUpdateAgent\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("Cache-Control: no-cache\r\n"), std::string::npos) << request;
  }
}

TEST_F(UpdateCheckTest, TheNoticeNamesTheAnnouncedVersion) {
  LoopbackServer server({200, "[UpdateInfo]\nVersion=1.0.1\n"});
  ASSERT_EQ(Check(server.Address(), "1.0.0"), kUpdateNewer);
  EXPECT_EQ(settings.updateMessage,
            "The latest copy version 1.0.1 is now available.\nThe update is free for you.\n"
            "Download from official hosting now?");
}

// A failed transfer keeps the last good copy; an error status cannot be
// opened; a copy that cannot be written is result 4.
TEST_F(UpdateCheckTest, FailuresKeepTheLastCopy) {
  // A known good copy is laid down first, so each failure can be shown to leave it untouched.
  test::WriteFile(home / "configure.ini", "[UpdateInfo]\nVersion=1.0.0\n");
  {
    LoopbackServer server({404, "missing"});
    EXPECT_EQ(Check(server.Address(), "1.0.0"), kUpdateCannotOpen);
  }
  {
    LoopbackServer server({200, "[UpdateInfo]\nVersion=3.0.0\n" + std::string(20000, ';'), false, 30});
    // An incomplete transfer gives kUpdateCannotStore rather than kUpdateCannotOpen.
    EXPECT_EQ(Check(server.Address(), "1.0.0"), kUpdateCannotStore);
  }
  EXPECT_EQ(test::ReadFile(home / "configure.ini"), "[UpdateInfo]\nVersion=1.0.0\n");
  // A failed transfer must not leave its partial download behind.
  EXPECT_FALSE(test::FileExistsForTest(home / "configure.ini.part"));
  {
    LoopbackServer server({200, "[UpdateInfo]\nVersion=3.0.0\n"});
    // A plain file named blocker stands where the settings folder is given, so configure.ini
    // cannot be created beneath it.
    test::WriteFile(home / "blocker", "a file where a folder should be");
    std::atomic<bool> stop{false};
    auto client = OpenQtInternetClient({kUpdateAgent, kInternetSilenceLimitMs, &stop});
    EXPECT_EQ(RunUpdateCheck(client.get(), {server.Address(), "1.0.0", home / "blocker/"}, settings),
              kUpdateCannotStore);
  }
  // Nothing listens on a port just given up.
  std::string closed;
  {
    // The server is destroyed at the end of this block, so its port is closed before the check
    // connects to it.
    LoopbackServer server({200, ""});
    closed = server.Address();
  }
  EXPECT_EQ(Check(closed, "1.0.0"), kUpdateCannotOpen);
  EXPECT_TRUE(settings.updateMessage.empty());
}

// An HTTPS server on a free loopback port (Python's http.server behind
// TLS) serving `folder` with a certificate made for 127.0.0.1.
class HttpsServer {
 public:
  // Generates a one-day self-signed certificate for 127.0.0.1. It then starts a Python TLS server
  // on port 0 so the system picks a free port. The script's first printed line gives its pid and
  // port, which are read through the pipe.
  HttpsServer(const test::TempDir& keys, const std::string& folder) {
    cert_ = keys / "cert.pem";
    const test::RunResult made = test::Shell(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
        " -keyout " + test::Quote(keys / "key.pem") + " -out " + test::Quote(cert_) + " 2>&1");
    EXPECT_EQ(made.status, 0) << made.out;
    const std::string script =
        "import http.server, ssl, sys, os, functools\n"
        "h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
        "s = http.server.HTTPServer(('127.0.0.1', 0), h)\n"
        "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); c.load_cert_chain(sys.argv[2], sys.argv[3])\n"
        "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
        "print(os.getpid(), s.server_address[1], flush=True)\n"
        "s.serve_forever()\n";
    test::WriteFile(keys / "serve.py", script);
    pipe_ = ::popen(("python3 " + test::Quote(keys / "serve.py") + " " + test::Quote(folder) + " " +
                     test::Quote(cert_) + " " + test::Quote(keys / "key.pem") + " 2>/dev/null")
                        .c_str(),
                    "r");
    // If that line cannot be read, pid_ is set to 0 so the destructor sends no signal.
    if (pipe_ && std::fscanf(pipe_, "%d %d", &pid_, &port_) != 2) pid_ = 0;
  }
  // The server is terminated before pclose, because pclose waits for the command to end and
  // serve_forever never returns on its own.
  ~HttpsServer() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (pipe_) ::pclose(pipe_);
  }
  std::string Address() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::string& Certificate() const { return cert_; }

 private:
  std::string cert_;
  FILE* pipe_ = nullptr;
  int pid_ = 0;
  int port_ = 0;
};

// Over HTTPS the server's certificate must be trusted: one the system does
// not know cannot be opened; once trusted, the check goes through.
TEST_F(UpdateCheckTest, HttpsNeedsATrustedCertificate) {
  // site mirrors the path the check requests, so the same URL layout is served over HTTPS.
  test::TempDir keys, site;
  test::WriteFile(site / "configure/orvane_configure.ini", "[UpdateInfo]\nVersion=1.0.1\n");
  HttpsServer server(keys, site.path());
  // The self-signed certificate is not among the trusted roots, so the connection fails and
  // nothing is stored.
  EXPECT_EQ(Check(server.Address(), "1.0.0"), kUpdateCannotOpen);
  EXPECT_FALSE(test::FileExistsForTest(home / "configure.ini"));

  // Adds the generated certificate to Qt's process-wide default SSL configuration, which the next
  // client picks up. The previous default is restored afterwards so later tests do not trust it.
  const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = before;
  ASSERT_TRUE(trusting.addCaCertificates(QString::fromStdString(server.Certificate())));
  QSslConfiguration::setDefaultConfiguration(trusting);
  EXPECT_EQ(Check(server.Address(), "1.0.0"), kUpdateNewer);
  QSslConfiguration::setDefaultConfiguration(before);
  EXPECT_NE(settings.updateMessage.find("1.0.1"), std::string::npos);
}

// Reads the remote file to its end in kUpdateBlockSize blocks. Any Read result of 0 or less ends
// the loop, so an error and the end of the file look the same here.
std::string ReadAll(platform::RemoteFile& file) {
  std::string bytes;
  char block[kUpdateBlockSize];
  for (long n; (n = file.Read(block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(n));
  return bytes;
}

// The system's proxy (http_proxy) carries the requests to other computers;
// this computer's own addresses are asked directly.
TEST_F(UpdateCheckTest, OtherComputersAreAskedThroughTheSystemProxy) {
  const std::string body = "[UpdateInfo]\nVersion=1.0.1\n";
  LoopbackServer proxy({200, body});
  LoopbackServer direct({200, body});
  ::setenv("http_proxy", proxy.Address().c_str(), 1);
  std::atomic<bool> stop{false};
  auto client = OpenQtInternetClient({kUpdateAgent, kInternetSilenceLimitMs, &stop});
  // updates.example is a reserved name that does not resolve. The request can succeed only by
  // going to the proxy, which answers with the body itself.
  auto far = client->Open("http://updates.example/configure/orvane_configure.ini");
  auto near = client->Open(direct.Address() + "configure/orvane_configure.ini");
  ::unsetenv("http_proxy");
  ASSERT_TRUE(far && near);
  EXPECT_EQ(ReadAll(*far), body);
  EXPECT_EQ(ReadAll(*near), body);
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // A request sent through a proxy carries the full URL in its request line, not just the path.
  EXPECT_EQ(proxy.Requests()[0].rfind("GET http://updates.example/configure/orvane_configure.ini HTTP/1.1\r\n", 0), 0u)
      << proxy.Requests()[0];
  // The loopback address went to the direct server without the proxy.
  EXPECT_EQ(direct.Requests().size(), 1u);
}

// A client that reports no connection. Any Open call fails the test, so the thread must give up
// once Connected returns false.
class OfflineClient : public platform::InternetClient {
 public:
  bool Connected(const std::string&) override { return false; }
  std::unique_ptr<platform::RemoteFile> Open(const std::string&) override {
    ADD_FAILURE() << "opened while offline";
    return nullptr;
  }
};

// Waits for the thread while handling the test thread's messages, as the
// GUI thread would; counts the notices posted to `queue`.
int RunAndCollectNotices(UpdateThread& thread, platform::QueueId queue, const int& notices) {
  // PumpingSleep handles the test thread's queued messages while it waits, so notices posted by
  // the thread are delivered during the run. The final PumpMessages after Join delivers any notice
  // posted just before the thread finished; notices is a reference, so the count seen here
  // includes them.
  thread.Start(queue);
  while (!thread.Finished()) platform::PumpingSleep(20);
  thread.Join();
  platform::PumpMessages();
  return notices;
}

// A newer announcement posts exactly one UM_UPDATE_AVAILABLE, and the fixed clock value becomes
// lastUpdateCheck.
TEST_F(UpdateCheckTest, TheThreadPostsTheNoticeAndRecordsTheDay) {
  LoopbackServer server({200, "[UpdateInfo]\nVersion=1.0.1\n"});
  WriteLinkIni(server.Address());
  int notices = 0;
  platform::MessageQueue controller([&](const platform::Message& m) {
    if (m.message == UM_UPDATE_AVAILABLE) ++notices;
    return intptr_t{1};
  });
  UpdateThread thread(ThreadSetup());
  EXPECT_EQ(RunAndCollectNotices(thread, controller.Id(), notices), 1);
  EXPECT_EQ(thread.Result(), kUpdateNewer);
  EXPECT_EQ(settings.lastUpdateCheck, 1'900'000'000);
  EXPECT_NE(settings.updateMessage.find("1.0.1"), std::string::npos);
}

// Without a connection the result is kUpdateNoConnection and nothing is posted, yet the check time
// is still recorded. This holds when the client reports offline and also when no client can be
// created. lastUpdateCheck is reset between the two runs, so the second run must record it again.
TEST_F(UpdateCheckTest, OfflineTheDayStillCountsAndNothingIsShown) {
  WriteLinkIni("https://updates.invalid/");
  int notices = 0;
  platform::MessageQueue controller([&](const platform::Message&) { return intptr_t{++notices}; });
  UpdateThreadSetup setup = ThreadSetup();
  setup.openClient = [](const std::atomic<bool>&) { return std::make_unique<OfflineClient>(); };
  UpdateThread offline(setup);
  EXPECT_EQ(RunAndCollectNotices(offline, controller.Id(), notices), 0);
  EXPECT_EQ(offline.Result(), kUpdateNoConnection);
  EXPECT_EQ(settings.lastUpdateCheck, 1'900'000'000);

  settings.lastUpdateCheck = 0;
  setup.openClient = [](const std::atomic<bool>&) { return nullptr; };
  UpdateThread noClient(setup);
  EXPECT_EQ(RunAndCollectNotices(noClient, controller.Id(), notices), 0);
  EXPECT_EQ(noClient.Result(), kUpdateNoConnection);
  EXPECT_EQ(settings.lastUpdateCheck, 1'900'000'000);
}

// A second start on the day of the last check loads updateDue 0: no
// request; an empty server address turns the check off altogether.
TEST_F(UpdateCheckTest, NoRequestWhenCheckedTodayOrWithoutAServer) {
  LoopbackServer server({200, "[UpdateInfo]\nVersion=9\n"});
  WriteLinkIni(server.Address());
  // LoadSettings receives the same now, so the stored check time is one second before it.
  const int64_t now = std::time(nullptr);
  test::WriteFile(home / "Settings.ini",
                  "[General Setting]\nAuto Update Last Check Date=" + std::to_string(now - 1) + "\n");
  ProfileCatalogue catalogue;
  LoadSettings(settings, catalogue, program.path(), home.path(), now);
  ASSERT_EQ(settings.updateDue, 0);
  int notices = 0;
  platform::MessageQueue controller([&](const platform::Message&) { return intptr_t{++notices}; });
  UpdateThread today(ThreadSetup());
  EXPECT_EQ(RunAndCollectNotices(today, controller.Id(), notices), 0);
  // -1 is the result when no check runs, and the check time is left as loaded.
  EXPECT_EQ(today.Result(), -1);
  EXPECT_EQ(settings.lastUpdateCheck, now - 1);

  settings.updateDue = 1;
  // Even with updateDue forced to 1, an empty server address stops the thread before any request
  // is sent or any file is written.
  WriteLinkIni("");
  UpdateThread off(ThreadSetup());
  EXPECT_EQ(RunAndCollectNotices(off, controller.Id(), notices), 0);
  EXPECT_EQ(off.Result(), -1);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(test::FileExistsForTest(home / "configure.ini"));
}

// A server that accepts and never answers: the check gives up on its own
// (result 2, the day recorded) while the waiting thread keeps handling its
// messages all along.
TEST_F(UpdateCheckTest, ASilentServerIsGivenUpWhileTheCallerStaysResponsive) {
  LoopbackServer server({200, "", true});
  WriteLinkIni(server.Address());
  int handled = 0;
  platform::MessageQueue controller([&](const platform::Message& m) {
    if (m.message == UM_NOTIFIER_CLICKED) ++handled;
    return intptr_t{1};
  });
  UpdateThread thread(ThreadSetup());
  thread.Start(controller.Id());
  int posted = 0;
  // A message is posted every 100 ms and must be handled before the next round. This shows the
  // waiting thread's queue keeps moving while the check hangs. More than 10 rounds means the wait
  // lasted over about a second.
  while (!thread.Finished()) {
    controller.Post(UM_NOTIFIER_CLICKED);
    ++posted;
    platform::PumpingSleep(100);
    ASSERT_EQ(handled, posted) << "a message waited while the check hung";
  }
  thread.Join();
  EXPECT_EQ(thread.Result(), kUpdateCannotOpen);
  EXPECT_EQ(settings.lastUpdateCheck, 1'900'000'000);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_GT(posted, 10);
  // Waits up to 100 × 20 ms for the server to see the client close the connection after giving up.
  for (int i = 0; i < 100 && server.ClosedByClient() == 0; ++i) platform::PumpingSleep(20);
  EXPECT_EQ(server.ClosedByClient(), 1);
}

// Ending the program while the server is silent ends the check at once.
TEST_F(UpdateCheckTest, StopEndsAHangingCheck) {
  LoopbackServer server({200, "", true});
  WriteLinkIni(server.Address());
  UpdateThread thread(ThreadSetup());
  platform::MessageQueue controller([](const platform::Message&) { return intptr_t{1}; });
  thread.Start(controller.Id());
  while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  thread.Stop();
  // Stop returns only once the thread has finished, and the result is kUpdateCannotOpen.
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(thread.Result(), kUpdateCannotOpen);
}

}  // namespace
}  // namespace tarn
