#include "panel/comm_log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "comm_log/log_file.h"
#include "protocol/command_frame.h"
#include "protocol/commands.h"
#include "protocol/reply_extent.h"
#include "panel/comm_log_model.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The widest frame on the line: the reply to Get All, its record and a checksum after it.
constexpr std::size_t kWidestFrameBytes =
    std::max(protocol::CommandFrame::kSetAllSize, protocol::ReplyBytesUsed(protocol::CMD_GET_ALL) + 1);

// The width of `bytes` bytes in hex ("3E 05 ..."), whatever the digits.
int HexWidth(const QFontMetrics& metrics, std::size_t bytes) {
    int digit = 0;
    for (const QChar c : QStringLiteral("0123456789ABCDEF")) {
        digit = std::max(digit, metrics.horizontalAdvance(c));
    }
    const int count = static_cast<int>(bytes);
    return count * 2 * digit + (count - 1) * metrics.horizontalAdvance(QLatin1Char(' '));
}

std::string ClearQuestion(int all, int shown) {
    return "The filter shows " + std::to_string(shown) + " of " + std::to_string(all) +
           " entries. Clear all " + std::to_string(all) + ", the hidden ones too?";
}

}  // namespace

CommLogWindow::CommLogWindow(comm_log::CommLog& log, platform::UiInvoker& ui,
                             platform::FileDialogs& fileDialogs, platform::MessageBoxes& messages,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      log_(log),
      fileDialogs_(fileDialogs),
      messages_(messages),
      model_(new CommLogModel(log.Capacity(), this)),
      proxy_(new QSortFilterProxyModel(this)),
      view_(new QTreeView(this)),
      filter_(new QLineEdit(this)),
      dropped_(new QLabel(this)),
      self_(std::make_shared<CommLogWindow*>(this)),
      poster_(ui.MakePoster()) {
    setWindowTitle(ToQString(kCommLogTitle));
    resize(1000, 480);

    // The view keeps one model, the filter, for its whole life: an empty filter passes every
    // row at the cost of a test of the pattern.
    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);

    // A flat list with rows of one height: adding rows at the end costs the same with 100,000
    // rows as with ten.
    view_->setModel(proxy_);
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->header()->setStretchLastSection(true);
    SizeColumns();

    filter_->setPlaceholderText(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    connect(filter_, &QLineEdit::textChanged, this, &CommLogWindow::ApplyFilter);

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    auto* save = new QPushButton(QStringLiteral("Save As..."), this);
    connect(clear, &QPushButton::clicked, this, &CommLogWindow::ClearLog);
    connect(copy, &QPushButton::clicked, this, &CommLogWindow::CopySelectedRows);
    connect(save, &QPushButton::clicked, this, &CommLogWindow::SaveAs);
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, view_);
    connect(copyShortcut, &QShortcut::activated, this, &CommLogWindow::CopySelectedRows);

    auto* bar = new QHBoxLayout;
    bar->addWidget(filter_, 1);
    bar->addWidget(clear);
    bar->addWidget(copy);
    bar->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view_, 1);
    layout->addWidget(dropped_);

    // Called on whichever thread adds an entry: it only asks for one refresh on this thread,
    // however many entries arrive before that refresh runs, and never waits for it.
    subscription_ = log_.Listen([this](const comm_log::EntryPtr&) { ScheduleRefresh(); });
    Refresh();
}

CommLogWindow::~CommLogWindow() {
    // No entry may reach the window from here on; a refresh already posted finds it gone.
    subscription_ = {};
    self_.reset();
}

void CommLogWindow::ScheduleRefresh() {
    if (!refreshPending_.exchange(true, std::memory_order_acq_rel)) {
        poster_.Post([window = std::weak_ptr<CommLogWindow*>(self_)] {
            if (const auto self = window.lock()) {
                (*self)->Refresh();
            }
        });
    }
}

void CommLogWindow::SizeColumns() {
    const QFontMetrics metrics = view_->fontMetrics();
    // Room for the cell's margins beside the text.
    const int margin = 2 * metrics.averageCharWidth();
    view_->setColumnWidth(CommLogModel::kTime, metrics.horizontalAdvance("00:00:00.000") + margin);
    view_->setColumnWidth(CommLogModel::kPort, metrics.horizontalAdvance("/dev/ttyUSB0") + margin);
    view_->setColumnWidth(CommLogModel::kDirection, metrics.horizontalAdvance("Direction") + margin);
    view_->setColumnWidth(CommLogModel::kHex, HexWidth(metrics, kWidestFrameBytes) + margin);
}

void CommLogWindow::ApplyFilter(const QString& text) {
    proxy_->setFilterFixedString(text);
    view_->scrollToBottom();
}

bool CommLogWindow::AtEnd() const {
    const QScrollBar* bar = view_->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void CommLogWindow::Refresh() {
    refreshPending_.store(false, std::memory_order_release);
    const auto entries = log_.EntriesAfter(lastShown_);
    if (!entries.empty()) {
        const bool follow = AtEnd();
        lastShown_ = entries.back()->number;
        model_->Append(entries);
        if (follow) {
            view_->scrollToBottom();
        }
    }
    ShowDroppedCount();
}

void CommLogWindow::ShowDroppedCount() {
    const std::uint64_t dropped = log_.Dropped();
    dropped_->setVisible(dropped > 0);
    if (dropped > 0) {
        dropped_->setText(QStringLiteral("%1 older entries dropped").arg(dropped));
    }
}

void CommLogWindow::ClearLog() {
    // Clear empties the record, not the view: the rows a filter hides go too, so the user is
    // asked when there are such rows.
    const int all = model_->rowCount();
    const int shown = proxy_->rowCount();
    if (shown < all && !messages_.AskYesNo(ClearQuestion(all, shown))) {
        return;
    }
    // Entries added from here on have higher numbers than the ones cleared, and show.
    lastShown_ = log_.Clear();
    model_->Clear();
    Refresh();
}

QString CommLogWindow::SelectedLines() const {
    // Only rows the filter shows can be selected; without a selection, every row shown counts.
    std::vector<int> rows;
    const QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        for (int row = 0; row < proxy_->rowCount(); ++row) {
            rows.push_back(proxy_->mapToSource(proxy_->index(row, 0)).row());
        }
    }
    for (const QModelIndex& index : selected) {
        rows.push_back(proxy_->mapToSource(index).row());
    }
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const int row : rows) {
        text += comm_log::FormatLine(model_->EntryAt(row));
        text += '\n';
    }
    return ToQString(text);
}
void CommLogWindow::CopySelectedRows() {
    const QString lines = SelectedLines();
    if (!lines.isEmpty()) {
        QApplication::clipboard()->setText(lines);
    }
}

void CommLogWindow::SaveAs() {
    const auto path = fileDialogs_.ChooseSaveFile(this, "Log files", "log", "communication.log");
    if (!path) {
        return;
    }
    std::string text;
    for (int row = 0; row < model_->rowCount(); ++row) {
        text += comm_log::FormatLine(model_->EntryAt(row));
        text += '\n';
    }
    QSaveFile file(ToQString(*path));
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       file.commit();
    if (!saved) {
        messages_.ShowMessage("Cannot save the communication log to '" + *path +
                              "': " + file.errorString().toStdString());
    }
}

}  // namespace fancfg::panel
