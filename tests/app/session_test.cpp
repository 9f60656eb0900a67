// SPDX-License-Identifier: GPL-3.0-or-later
// The session around the main window (offscreen platform, headline fixture server): the
// rules loaded at start and saved at the end (a large file, content kept in the backup, a
// link, leftovers of a killed save), a start failure shown in panel 5, no input
// taken once the end has begun, and an end during a long merge that waits for every step
// without sleeping between them.
#include "app/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <QToolButton>
#include <chrono>
#include <string>
#include <vector>

#include "app/window_fixture.h"
#include "directory/headline_builder.h"
#include "events/event_store.h"
#include "events/events_ini.h"
#include "fixtures/child_process.h"
#include "fixtures/files.h"
#include "fixtures/headline_server.h"
#include "fixtures/read_only_folder.h"

namespace tavimo {
namespace {

using fixtures::HeadlineServer;
using testing::Headline;
using testing::Named;

constexpr int kBoundMs = 20000;

TEventClass NamedRule(const std::string& name) {
  TEventClass rule;
  rule.EventName = name;
  rule.From = "NAM";
  rule.Substr = name;
  return rule;
}

class SessionTest : public ::testing::Test {
 protected:
  TProgramOptions Options() const {
    TProgramOptions options;
    options.Directory = server.BaseUrl();
    options.PortableFolder = folder.Path();
    return options;
  }
  std::filesystem::path EventsFile() const { return EventsFileName(folder.Path()); }

  fixtures::TemporaryFolder folder;
  HeadlineServer server;
};

TEST_F(SessionTest, RulesAreLoadedAtStartAndSavedAtTheEnd) {
  SaveEvents(EventsFile(), std::vector<TEventClass>{NamedRule("stored")});
  testing::WindowFixture<> window(Options());
  ASSERT_EQ(window.session->Rules().Count(), 1);
  EXPECT_EQ(window.session->Rules().Rule(0).EventName, "stored");
  window.session->Rules().Add(NamedRule("added"));
  EXPECT_EQ(LoadEvents(EventsFile()).size(), 1u);  // nothing is written before the end
  window.session->End();
  const std::vector<TEventClass> saved = LoadEvents(EventsFile());
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[1].EventName, "added");
  window.session->End();  // once only: the end has run
  EXPECT_TRUE(window.session->Ended());
}

TEST_F(SessionTest, AnUnreadableRuleFileIsShownInPanelFiveAndKept) {
  std::filesystem::create_directory(EventsFile());
  fixtures::WriteFile(EventsFile() / "kept", "x");
  testing::WindowFixture<> window(Options());
  ASSERT_EQ(window.session->StartErrors().size(), 1u);
  const QString shown = window.Child<TStatusBar>("StatusBar2")->Panel(5)->text();
  EXPECT_TRUE(shown.contains(QString::fromStdString(EventsFile().string()))) << shown.toStdString();
  window.session->Rules().Add(NamedRule("new"));
  window.session->End();
  EXPECT_EQ(fixtures::ReadFile(EventsFile() / "kept"), "x");
}

// A program folder that takes no file (read-only, for root a read-only file system): the
// start says in panel 5 that the rules will not be saved and why, and the file stays.
TEST_F(SessionTest, RulesThatCannotBeSavedAreSaidAtTheStart) {
  const std::filesystem::path program = std::filesystem::path(folder.Path()) / "program";
  std::filesystem::create_directory(program);
  const std::string text = EventsText(std::vector<TEventClass>{NamedRule("stored")});
  const fixtures::ReadOnlyFolder read_only(program, {{"Events.ini", text}});
  if (!read_only.Unavailable().empty()) GTEST_SKIP() << read_only.Unavailable();
  TProgramOptions options = Options();
  options.PortableFolder = program.string();
  testing::WindowFixture<> window(options);
  ASSERT_EQ(window.session->Rules().Count(), 1);
  ASSERT_EQ(window.session->StartErrors().size(), 1u);
  const std::string& said = window.session->StartErrors()[0];
  EXPECT_TRUE(said.starts_with("イベントの変更は保存されません（" + program.string())) << said;
  EXPECT_TRUE(said.find(geteuid() == 0 ? "Read-only file system" : "Permission denied") != std::string::npos)
      << said;
  EXPECT_EQ(window.Child<TStatusBar>("StatusBar2")->Panel(5)->text(), QString::fromStdString(said));
  window.session->Rules().Add(NamedRule("added"));
  window.session->End();
  EXPECT_EQ(fixtures::ReadFile(program / "Events.ini"), text);
}

TEST_F(SessionTest, AHundredThousandRulesReadAndSaveTheSameBytes) {
  std::vector<TEventClass> rules;
  rules.reserve(100000);
  for (int i = 0; i < 100000; ++i)
    rules.push_back(NamedRule((i % 2 ? "r" : "R") + std::to_string(i)));
  const std::string text = EventsText(rules);
  fixtures::WriteFile(EventsFile(), text);
  testing::WindowFixture<> window(Options());
  EXPECT_TRUE(window.session->StartErrors().empty());
  ASSERT_EQ(window.session->Rules().Count(), 100000);
  EXPECT_EQ(window.session->Rules().Rule(99999).EventName, "r99999");
  window.session->End();
  EXPECT_TRUE(fixtures::ReadFile(EventsFile()) == text);
}

TEST_F(SessionTest, ContentThatIsNoRuleIsKeptInTheBackupAndShownInPanelFive) {
  const std::string garbage("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  fixtures::WriteFile(EventsFile(), garbage);
  testing::WindowFixture<> window(Options());
  ASSERT_EQ(window.session->StartErrors().size(), 1u);
  const QString shown = window.Child<TStatusBar>("StatusBar2")->Panel(5)->text();
  EXPECT_TRUE(shown.contains(QString::fromStdString(BackupFileName(EventsFile()).string())))
      << shown.toStdString();
  window.session->Rules().Add(NamedRule("new"));
  window.session->End();
  EXPECT_EQ(fixtures::ReadFile(std::filesystem::path(folder.Path()) / "Events.ini.bak"), garbage);
  EXPECT_EQ(fixtures::ReadFile(EventsFile()), EventsText(window.session->Rules().Rules()));
}

TEST_F(SessionTest, ALinkedRuleFileIsSavedToItsTargetAndLeftoversGoAtStart) {
  const std::filesystem::path kept = std::filesystem::path(folder.Path()) / "kept";
  std::filesystem::create_directory(kept);
  const std::filesystem::path target = kept / "rules.ini";
  SaveEvents(target, std::vector<TEventClass>{NamedRule("stored")});
  std::filesystem::create_symlink(target, EventsFile());
  const std::filesystem::path leftover = kept / "rules.ini.tavimo-save-Ab12Cd";
  fixtures::WriteFile(leftover, "[half");
  testing::WindowFixture<> window(Options());
  EXPECT_TRUE(window.session->StartErrors().empty());
  EXPECT_FALSE(std::filesystem::exists(leftover));
  ASSERT_EQ(window.session->Rules().Count(), 1);
  window.session->Rules().Add(NamedRule("added"));
  window.session->End();
  EXPECT_TRUE(std::filesystem::is_symlink(EventsFile()));
  EXPECT_EQ(LoadEvents(target).size(), 2u);
}

TEST_F(SessionTest, NoInputIsTakenOnceTheEndHasBegun) {
  testing::WindowFixture<> window(Options());
  window.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.form.get()));
  window.session->End();
  auto* play = window.Child<QToolButton>("ToolPlay");
  QTest::mouseClick(play, Qt::LeftButton);
  play->setFocus();
  QTest::keyClick(play, Qt::Key_Space);
  EXPECT_FALSE(play->isChecked());
  EXPECT_FALSE(window.form->isEnabled());  // a screen reader's actions too
  EXPECT_FALSE(window.Child<QTimer>("Timer1")->isActive());
  EXPECT_FALSE(window.Child<QTimer>("Timer4")->isActive());
}

TEST_F(SessionTest, TheEndDuringAMergeOfManyStepsHandlesEveryStepAsItComes) {
  // 50 000 stations, then a headline without them: the second merge asks the window once per
  // removed station. With a pause between the steps, this end would take minutes.
  constexpr int kStations = 50000;
  std::vector<testing::StationLines> many;
  many.reserve(kStations);
  for (int i = 0; i < kStations; ++i) many.push_back(Named("s" + std::to_string(i)));
  server.Serve(Headline(many));
  testing::WindowFixture<testing::StepObservingForm1> window(Options());
  window.form->show();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server.RequestCount() >= 1 && !window.session->ListThreadRunning(); }, 60000));
  ASSERT_EQ(window.session->Table().Count(), kStations);

  server.Serve(Headline({Named("kept")}));
  window.form->step_queued.store(false);
  window.form->Timer1Timer();
  ASSERT_TRUE(testing::WaitForFirstStep(*window.form));
  window.form->close();
  const auto begun = std::chrono::steady_clock::now();
  window.session->End();
  // A bound, not a speed: it fails only when the steps wait for a clock.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(kBoundMs * 3));
  EXPECT_EQ(window.session->Table().Count(), 1);
}

}  // namespace
}  // namespace tavimo
