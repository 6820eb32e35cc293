// The single instance between real processes: the peer program plays the
// running instance ("serve") and the second start ("second"); this test
// starts them, reads what they print and talks to them over the socket.
#include "gui/mainwindow/singleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/qtApp.h"

namespace singleInstanceProcesses_test {

// Generous: the peers start under the sanitizers on a shared machine.
constexpr int kWaitMs = 60000;

// One peer process and the lines it has printed.
class TPeer {
 public:
  explicit TPeer(const QStringList& args, const QString& configFolder = {}) {
    process.setProgram(QStringLiteral(QR_SINGLE_INSTANCE_PEER));
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!configFolder.isEmpty()) env.insert("XDG_CONFIG_HOME", configFolder);
    process.setProcessEnvironment(env);
    process.start();
  }
  ~TPeer() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(kWaitMs);
    }
  }

  // Waits until a line equal to line, or starting with it when prefix, has
  // been printed; false when the peer ended or the bound passed first.
  bool WaitForLine(const std::string& line, bool prefix = false) {
    for (;;) {
      ReadLines();
      for (const std::string& l : lines)
        if (l == line || (prefix && l.starts_with(line))) return true;
      if (process.state() == QProcess::NotRunning) return false;
      if (!process.waitForReadyRead(kWaitMs)) {
        ReadLines();
        for (const std::string& l : lines)
          if (l == line || (prefix && l.starts_with(line))) return true;
        return false;
      }
    }
  }

  // Waits for the end; its exit code, or -1 when it did not end normally.
  int Finish() {
    if (!process.waitForFinished(kWaitMs)) return -1;
    ReadLines();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  void ReadLines() {
    pending += process.readAllStandardOutput().toStdString();
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      lines.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }

  // The lines after "ready": at least count of them, waited for (the peer
  // prints before it answers), and whatever else is in the pipe already.
  std::vector<std::string> Served(size_t count) {
    while (AfterReady().size() < count && process.waitForReadyRead(kWaitMs)) {
    }
    while (process.waitForReadyRead(0)) {
    }
    return AfterReady();
  }

  std::vector<std::string> AfterReady() {
    ReadLines();
    std::vector<std::string> out;
    bool after = false;
    for (const std::string& l : lines) {
      if (after) out.push_back(l);
      after = after || l == "ready";
    }
    return out;
  }

  QProcess process;
  std::vector<std::string> lines;
  std::string pending;
};

class SingleInstanceProcesses : public ::testing::Test {
 protected:
  testsupport::QtAppFirst app;  // QProcess needs the application object
  QTemporaryDir dir;
  QString folder = dir.path() + "/run";
  QString config = dir.path() + "/config";

  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(config));
  }

  std::unique_ptr<TPeer> Serve(const char* mode) {
    auto peer = std::make_unique<TPeer>(QStringList{"serve", mode, folder});
    EXPECT_TRUE(peer->WaitForLine("ready")) << (peer->lines.empty() ? "" : peer->lines.back());
    return peer;
  }

  int Second(const QStringList& files, std::vector<std::string>* printed = nullptr) {
    TPeer peer(QStringList{"second", folder} + files, config);
    const int code = peer.Finish();
    if (printed) *printed = peer.lines;
    return code;
  }

  bool ConfigEmpty() const { return QDir(config).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
  std::string SocketPath() const { return InstanceSocketPath(folder.toStdString()); }
};

TEST_F(SingleInstanceProcesses, SecondStartHandsThreeFilesOverInOrderAndEndsWithoutPreferences) {
  auto first = Serve("interactive");
  const std::string base = dir.path().toStdString() + "/";
  // A path of 1,000 characters arrives whole.
  std::string longPath = base;
  while (longPath.size() < 1000) longPath += (longPath.size() % 100 == 0) ? '/' : 'n';
  longPath.resize(999);
  longPath += 'z';
  ASSERT_EQ(longPath.size(), 1000u);
  const std::string one = base + "one.qri", two = base + "二.png";
  std::vector<std::string> printed;
  EXPECT_EQ(Second({QString::fromStdString(one), QString::fromStdString(two),
                    QString::fromStdString(longPath)},
                   &printed),
            1);
  EXPECT_EQ(printed, std::vector<std::string>{"result 1"});
  EXPECT_TRUE(ConfigEmpty()) << "a second start that handed its files over writes no preferences";
  // Each message is answered before the next is sent, so the lines are all
  // there when the second start has ended.
  const std::vector<std::string> want = {"open " + one, "front", "open " + two, "front",
                                         "open " + longPath, "front", "front"};
  EXPECT_EQ(first->Served(want.size()), want);
}

TEST_F(SingleInstanceProcesses, WithoutARunningInstanceTheStartGoesOnAndWritesPreferences) {
  // The other side of the test above: the check sees preferences written.
  std::vector<std::string> printed;
  EXPECT_EQ(Second({"/a.qri"}, &printed), 0);
  EXPECT_EQ(printed, std::vector<std::string>{"result 0"});
  EXPECT_FALSE(ConfigEmpty());
}

TEST_F(SingleInstanceProcesses, RepliesOfEachMode) {
  struct Case {
    const char* mode;
    uint32_t reply;
    const char* result;
  };
  const Case cases[] = {{"interactive", kInteractiveReply, "result 1"},
                        {"viewer", kViewerReply, "result -2"},
                        {"render", kRenderReply, "result -2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto first = Serve(c.mode);
    TInstanceConnection connection;
    ASSERT_TRUE(connection.Connect(SocketPath()));
    uint32_t reply = 0;
    ASSERT_TRUE(connection.Ask(EncodeQuery(0), reply, kWaitMs));
    EXPECT_EQ(EncodeReply(reply), EncodeReply(c.reply));
    ASSERT_TRUE(connection.Ask(EncodeQuery(1), reply, kWaitMs));
    EXPECT_EQ(reply, 0u);
    connection.Close();
    std::vector<std::string> printed;
    Second({}, &printed);
    EXPECT_EQ(printed, std::vector<std::string>{c.result});
    // Only switches: the running interactive instance comes to the front.
    const bool interactive = std::string(c.mode) == "interactive";
    EXPECT_EQ(first->Served(interactive ? 1 : 0),
              interactive ? std::vector<std::string>{"front"} : std::vector<std::string>{});
  }
}

TEST_F(SingleInstanceProcesses, RubbishIsRefusedAndReported) {
  auto first = Serve("interactive");
  TInstanceConnection connection;
  ASSERT_TRUE(connection.Connect(SocketPath()));
  ASSERT_TRUE(connection.Send(std::string("QRop") + EncodeReply(kMaxInstancePayload + 1), kWaitMs));
  uint32_t reply = 0;
  ASSERT_TRUE(connection.ReadReply(reply, kWaitMs));
  EXPECT_EQ(reply, kRefusedReply);
  EXPECT_TRUE(connection.ClosedByPeer(kWaitMs));
  ASSERT_TRUE(first->WaitForLine("refused ", true));
  EXPECT_NE(first->Served(1).at(0).find("oversized"), std::string::npos) << first->Served(1).at(0);
  // It goes on taking hand-overs.
  EXPECT_EQ(Second({"/after.qri"}), 1);
}

TEST_F(SingleInstanceProcesses, AKilledInstancesSocketIsTakenOver) {
  {
    auto first = Serve("interactive");
    first->process.kill();
    ASSERT_TRUE(first->process.waitForFinished(kWaitMs));
  }
  ASSERT_TRUE(std::filesystem::exists(SocketPath())) << "the killed instance left its socket";
  TInstanceConnection stale;
  EXPECT_FALSE(stale.Connect(SocketPath()));
  auto next = Serve("interactive");
  EXPECT_EQ(Second({"/taken.qri"}), 1);
  EXPECT_EQ(next->Served(3), (std::vector<std::string>{"open /taken.qri", "front", "front"}));
}

}  // namespace singleInstanceProcesses_test
