#include "panel/comm_log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "comm_log/log_file.h"
#include "panel/comm_log_model.h"

namespace fancfg::panel {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CommLogWindow::CommLogWindow(comm_log::CommLog& log, platform::UiInvoker& ui,
                             platform::FileDialogs& fileDialogs, panel_core::Prompts& messages,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      log_(log),
      files_(fileDialogs, this),
      messages_(messages),
      rows_(log.Capacity()),
      model_(new CommLogModel(rows_, window_models::LogRowSet::All, this)),
      shown_(new CommLogModel(rows_, window_models::LogRowSet::Shown, this)),
      view_(new QTreeView(this)),
      filter_(new QLineEdit(this)),
      dropped_(new QLabel(this)),
      self_(std::make_shared<CommLogWindow*>(this)),
      poster_(ui.MakePoster()) {
    setWindowTitle(ToQString(kCommLogTitle));
    resize(1000, 480);

    // A flat list with rows of one height: adding rows at the end costs the same with 100,000
    // rows as with ten. The view keeps one model, the shown rows, for its whole life.
    view_->setModel(shown_);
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

    filter_->setPlaceholderText(ToQString(window_models::kCommLogFilterHint));
    filter_->setClearButtonEnabled(true);
    connect(filter_, &QLineEdit::textChanged, this, &CommLogWindow::ApplyFilter);

    auto* clear = new QPushButton(ToQString(window_models::kCommLogClear), this);
    auto* copy = new QPushButton(ToQString(window_models::kCommLogCopy), this);
    auto* save = new QPushButton(ToQString(window_models::kCommLogSaveAs), this);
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
    // The rows go before the children that draw them: the view lets go of them first.
    view_->setModel(nullptr);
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
    for (int column = 0; column < CommLogModel::kColumnCount; ++column) {
        const auto samples =
            window_models::LogColumnWidthSamples(static_cast<window_models::LogColumn>(column));
        if (samples.empty()) {
            continue;
        }
        int width = 0;
        for (const std::string& sample : samples) {
            width = std::max(width, metrics.horizontalAdvance(ToQString(sample)));
        }
        view_->setColumnWidth(column, width + margin);
    }
}

CommLogModel& CommLogWindow::ModelOf(window_models::LogRowSet set) const {
    return set == window_models::LogRowSet::All ? *model_ : *shown_;
}

void CommLogWindow::BeforeRemoveFirst(window_models::LogRowSet set, std::size_t count) {
    ModelOf(set).BeforeRemoveFirst(count);
}

void CommLogWindow::AfterRemove(window_models::LogRowSet set) {
    ModelOf(set).AfterRemove();
}

void CommLogWindow::BeforeAppend(window_models::LogRowSet set, std::size_t first,
                                 std::size_t count) {
    ModelOf(set).BeforeAppend(first, count);
}

void CommLogWindow::AfterAppend(window_models::LogRowSet set) {
    ModelOf(set).AfterAppend();
}

void CommLogWindow::BeforeReset(window_models::LogRowSet set) {
    ModelOf(set).BeforeReset();
}

void CommLogWindow::AfterReset(window_models::LogRowSet set) {
    ModelOf(set).AfterReset();
}

std::vector<std::size_t> CommLogWindow::SelectedShown() const {
    std::vector<std::size_t> positions;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows()) {
        positions.push_back(static_cast<std::size_t>(index.row()));
    }
    return positions;
}

void CommLogWindow::ApplyFilter(const QString& text) {
    // The rows selected stay selected where the new filter still shows them.
    const auto kept = rows_.SetFilter(text.toStdString(), SelectedShown(), *this);
    QItemSelection selection;
    for (const std::size_t position : kept) {
        const QModelIndex index = shown_->index(static_cast<int>(position), 0);
        selection.select(index, index);
    }
    if (!selection.isEmpty()) {
        view_->selectionModel()->select(selection,
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    view_->scrollToBottom();
}

bool CommLogWindow::AtEnd() const {
    const QScrollBar* bar = view_->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void CommLogWindow::Refresh() {
    refreshPending_.store(false, std::memory_order_release);
    const bool follow = AtEnd();
    if (rows_.TakeNew(log_, *this) && follow) {
        view_->scrollToBottom();
    }
    ShowDroppedCount();
}

void CommLogWindow::ShowDroppedCount() {
    const auto text = window_models::DroppedText(log_.Dropped());
    dropped_->setVisible(text.has_value());
    if (text) {
        dropped_->setText(ToQString(*text));
    }
}

void CommLogWindow::ClearLog() {
    // Clear empties the record, not the view: the rows a filter hides go too, so the user is
    // asked when there are such rows.
    if (const auto question = rows_.ClearQuestion(); question && !messages_.AskYesNo(*question)) {
        return;
    }
    rows_.ClearRecord(log_, *this);
    Refresh();
}

QString CommLogWindow::SelectedLines() const {
    // Only rows the filter shows can be selected.
    return ToQString(rows_.CopyText(SelectedShown()));
}

void CommLogWindow::CopySelectedRows() {
    const QString lines = SelectedLines();
    if (!lines.isEmpty()) {
        QApplication::clipboard()->setText(lines);
    }
}

void CommLogWindow::SaveAs() {
    const auto path =
        files_.ChooseSaveFile(window_models::kCommLogSaveKind, window_models::kCommLogSaveExtension,
                              window_models::kCommLogSaveName);
    if (!path) {
        return;
    }
    const std::string text = rows_.SaveText();
    QSaveFile file(ToQString(*path));
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       file.commit();
    if (!saved) {
        messages_.ShowMessage(
            window_models::SaveFailedText(*path, file.errorString().toStdString()));
    }
}

}  // namespace fancfg::panel
