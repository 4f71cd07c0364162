#include "cli_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cli/cli_app.h"
#include "port_discovery/port_discovery.h"
#include "tests/support/wait_until.h"

namespace fancfg::cli::test {
namespace {

// A stream into memory, read back once closed.
class CapturedStream {
  public:
    CapturedStream() : stream_(::open_memstream(&buffer_, &size_)) {}
    ~CapturedStream() {
        Close();
        std::free(buffer_);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* Stream() const { return stream_; }
    // Closes first, because open_memstream updates the buffer and size only on a flush or close;
    // nothing can be written afterwards.
    std::string Text() {
        Close();
        return std::string(buffer_, size_);
    }

  private:
    void Close() {
        if (stream_ != nullptr) {
            std::fclose(stream_);
            stream_ = nullptr;
        }
    }

    // These two must stay ahead of stream_: members are set up in this order, and their initial
    // values would otherwise overwrite what open_memstream stored.
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* stream_;
};

}  // namespace

CliRun RunTool(const std::vector<std::string>& args) {
    static const auto discovery = port_discovery::PortDiscovery::ForThisSystem();
    CapturedStream out;
    CapturedStream err;
    // Every run keeps a journal, in a scratch folder of this test process unless the test names
    // one, so that the tool is always tried with its journal on and writes neither into the home
    // folder nor into the folder the tests were started from.
    static const ScratchDir journalFolder;
    static const std::string journal = (journalFolder.Path() / "journal-of-cli-tests.sqlite3").string();
    std::vector<std::string> withJournal = args;
    if (std::find(args.begin(), args.end(), "--journal") == args.end()) {
        withJournal.insert(withJournal.begin(), {"--journal", journal});
    }
    CliRun run;
    run.status = RunCli(withJournal, {out.Stream(), err.Stream(), false}, discovery);
    run.out = out.Text();
    run.err = err.Text();
    return run;
}

std::unique_ptr<sim::PtyController> StartController(sim::SimOptions options) {
    options.log = {};
    return std::make_unique<sim::PtyController>(std::move(options));
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fancfg-cli-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    path_ = ::mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchDir::Write(const std::string& name, const std::string& text) const {
    const auto path = path_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::size_t FramesWithCode(const sim::PtyController& controller, std::uint8_t code) {
    std::size_t count = 0;
    for (const auto& frame : controller.ReceivedFrames()) {
        // Commands carry their code in byte 5, replies in byte 4; frames too short to have one are
        // not counted.
        count += frame.size() > 5 && frame[5] == code ? 1 : 0;
    }
    return count;
}

bool WaitForFramesWithCode(const sim::PtyController& controller, std::uint8_t code,
                           std::size_t count) {
    return test_support::WaitUntil([&] { return FramesWithCode(controller, code) >= count; });
}

}  // namespace fancfg::cli::test
