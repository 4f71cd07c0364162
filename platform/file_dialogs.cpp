/*
 * Runs Qt's modal file choosers and hands back the path of one file, or nothing if none was
 * chosen. Opening and saving differ only in how the dialog is set up. Both start it in the folder
 * RecentFolder gives and leave running it, recording the folder and encoding the path to
 * RunForOneFile.
 */
#include "platform/file_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/recent_folder.h"

namespace fancfg::platform {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The suffix comes without its dot: "Settings" and "cfg" give "Settings (*.cfg)". Both texts go in
// by one call, so a "%2" inside the name is not replaced in turn.
QString Filter(std::string_view filterName, std::string_view suffix) {
    return QStringLiteral("%1 (*.%2)").arg(ToQString(filterName), ToQString(suffix));
}

// The dialog was made in the folder last used; the folder of the file chosen is remembered for
// the next one.
std::optional<std::string> RunForOneFile(QFileDialog& dialog, RecentFolder& recent) {
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // Reached only with a file accepted, so cancelling leaves the remembered folder alone.
    recent.Remember(files.front());
    // The path leaves in the encoding the system uses for file names, ready for its file
    // functions.
    return QFile::encodeName(files.front()).toStdString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::ChooseOpenFile(QWidget* owner,
                                                         std::string_view filterName,
                                                         std::string_view suffix) {
    RecentFolder recent;
    QFileDialog dialog(owner, QString(), recent.StartFolder());
    dialog.setNameFilter(Filter(filterName, suffix));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return RunForOneFile(dialog, recent);
}

std::optional<std::string> QtFileDialogs::ChooseSaveFile(QWidget* owner,
                                                         std::string_view filterName,
                                                         std::string_view suffix,
                                                         std::string_view initialName) {
    RecentFolder recent;
    QFileDialog dialog(owner, QString(), recent.StartFolder());
    dialog.setNameFilter(Filter(filterName, suffix));
    // Unlike ExistingFile, this accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(ToQString(suffix));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(ToQString(initialName));
    return RunForOneFile(dialog, recent);
}

}  // namespace fancfg::platform
