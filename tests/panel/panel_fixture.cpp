/*
 * Builds a whole panel for a test, drives it and records what it asks. SetUp starts the simulator
 * first, because its device path goes into the port map, then creates the dialog, hooks its
 * messages, questions and choices to the fixture's lists under one mutex and shows it; TearDown
 * destroys the dialog before the simulator. Clicks and typing go to the real widgets, and the
 * waits run through PumpUntil, which processes Qt events between looks at the condition.
 */
#include "tests/panel/panel_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <filesystem>
#include <thread>

namespace fancfg::panel::testing {

namespace {

// Owns the QApplication. Registered with GoogleTest, which tears it down before main returns:
// a QApplication left to static destruction outlives parts of Qt it still needs.
class QtApplication : public ::testing::Environment {
  public:
    QApplication& Get() {
        if (!app_) {
            // Qt picks its platform while QApplication is constructed, so the variable has to be
            // set before that. A variable that is set but empty counts as not set.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            app_ = std::make_unique<QApplication>(argc_, argv_.data());
        }
        return *app_;
    }
    void TearDown() override { app_.reset(); }

  private:
    // QApplication keeps references to these arguments, so they are members declared ahead of
    // app_: members are destroyed in reverse order, and the arguments outlive it.
    int argc_ = 1;
    char name_[12] = "panel_tests";
    std::array<char*, 2> argv_{name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

}  // namespace

QApplication& Application() {
    // GoogleTest takes ownership of the environment.
    static auto* const environment =
        static_cast<QtApplication*>(::testing::AddGlobalTestEnvironment(new QtApplication));
    return environment->Get();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // Each round handles events for at most 20 ms, so a steady stream of them cannot keep the
    // condition from being looked at.
    return test_support::WaitUntil(condition, timeout,
                                   [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
}

void PumpFor(std::chrono::milliseconds duration) {
    // The condition never holds, so the wait runs its full time and its false result carries no
    // meaning.
    PumpUntil([] { return false; }, duration);
}

// Compares the resolved path with the target of each link in /proc/self/fd. A path that cannot be
// resolved counts as 0, and a file opened twice counts as 2.
int DescriptorsOpenOn(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    if (ec) {
        return 0;
    }
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        const fs::path resolved = fs::read_symlink(entry.path(), linkError);
        if (!linkError && resolved == target) {
            ++count;
        }
    }
    return count;
}

PanelFixture::PanelFixture() {
    Application();
    simOptions.log = {};
    // Short enough to keep the suite fast, long enough that a controller thread kept off the
    // processor for a while on a loaded machine still answers inside the window: a Set All whose
    // read-back lands outside it never finishes.
    panelOptions.serial.timing.readWindow = 150ms;
    panelOptions.busyPause = 50ms;
}

PanelFixture::~PanelFixture() = default;

void PanelFixture::SetUp() {
    sim_ = std::make_unique<sim::PtyController>(simOptions);
    PanelOptions options = panelOptions;
    options.serial.portNames.Map("COM1", com1Path.empty() ? sim_->DevicePath() : com1Path);
    dlg_ = std::make_unique<CDravixDlg>(std::move(options));
    dlg_->Messages().SetPresenter([this](const std::string& text) {
        const std::lock_guard lock(messagesMutex_);
        messages_.push_back(text);
    });
    dlg_->Messages().SetAsker([this](const std::string& question) {
        const std::lock_guard lock(messagesMutex_);
        questions_.push_back(question);
        return answerYes_;
    });
    dlg_->Messages().SetChooser(
        [this](const std::string& question, const std::vector<std::string>& choices) {
            const std::lock_guard lock(messagesMutex_);
            questions_.push_back(question);
            choicesOffered_ = choices;
            // choice_ starts as the largest size_t, past the end of the list, so the last choice
            // is taken: index 2 of three.
            return choice_ < choices.size() ? choice_ : choices.size() - 1;
        });
    dlg_->show();
    ASSERT_TRUE(PumpUntil([this] { return dlg_->isVisible(); }));
}

void PanelFixture::TearDown() {
    DestroyDialog();
    sim_.reset();
}

void PanelFixture::DestroyDialog() {
    dlg_.reset();
}

std::unique_ptr<sim::PtyController> PanelFixture::StartSimulator() const {
    return std::make_unique<sim::PtyController>(simOptions);
}

// A failed ASSERT leaves just this helper; the calling test runs on unless it checks for a fatal
// failure.
void PanelFixture::Click(int id) {
    QWidget* widget = dlg_->Control(id);
    ASSERT_NE(widget, nullptr) << "no control " << id;
    QTest::mouseClick(widget, Qt::LeftButton);
}

void PanelFixture::Choose(int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg_->Control(id));
    ASSERT_NE(combo, nullptr) << "control " << id << " is not a list";
    ASSERT_TRUE(combo->isEnabled()) << "list " << id << " is disabled";
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for the user's own picks, so it is
    // emitted by hand, even when the index stays the same.
    Q_EMIT combo->activated(index);
}

void PanelFixture::TypePortName(const std::string& text) {
    auto* combo = qobject_cast<QComboBox*>(dlg_->Control(id::kPort));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr) << "the port box takes no typing";
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(combo->lineEdit(), QString::fromStdString(text));
}

// Opening and closing click the same button, so the port must be closed when this is called.
bool PanelFixture::OpenPort() {
    Click(id::kOpen);
    return PumpUntil([this] { return dlg_->Core().m_portOpen == 1 && Text(id::kOpen) == "Close"; });
}

bool PanelFixture::ClosePort() {
    Click(id::kOpen);
    return PumpUntil([this] { return dlg_->Core().m_portOpen == 0 && Text(id::kOpen) == "Open"; });
}

bool PanelFixture::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) {
    return PumpUntil([&] { return sim_->ReceivedFrames().size() >= count; }, timeout);
}

std::vector<Bytes> PanelFixture::FramesAfter(std::size_t skip) const {
    auto frames = Frames();
    // A skip beyond the last frame is cut to the count and gives an empty list: skipping 5 of 3
    // frames erases 3.
    frames.erase(frames.begin(),
                 frames.begin() + static_cast<std::ptrdiff_t>(std::min(skip, frames.size())));
    return frames;
}

std::vector<std::string> PanelFixture::Items(int id) const {
    std::vector<std::string> items;
    const int count = dlg_->ItemCount(id);
    for (int i = 0; i < count; ++i) {
        items.push_back(dlg_->ItemText(id, i));
    }
    return items;
}

std::vector<std::string> PanelFixture::Questions() const {
    const std::lock_guard lock(messagesMutex_);
    return questions_;
}

std::vector<std::string> PanelFixture::Messages() const {
    const std::lock_guard lock(messagesMutex_);
    return messages_;
}

}  // namespace fancfg::panel::testing
