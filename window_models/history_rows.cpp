/*
 * Turns journal entries into the texts of a history table and keeps the listing behind it. Show
 * takes a fresh listing or its error, Fill then copies the entries that pass the adapter filter
 * into the shown rows, and Select picks one of those by index. The two calls belong together in
 * that order, since Show alone leaves the shown rows and the selection as they were.
 */
#include "window_models/history_rows.h"

#include "journal/adapter_match.h"
#include "journal/connection_url.h"
#include "journal/entry.h"
#include "protocol/record_words.h"

namespace fancfg::window_models {
namespace {

// Turns "a; b; c" into three lines. The two characters found become one line break, and the step
// of one moves past it to the text not yet searched.
std::string OneParameterALine(std::string words) {
    constexpr std::string_view kBetween = "; ";
    for (std::size_t at = 0; (at = words.find(kBetween, at)) != std::string::npos; ++at) {
        words.replace(at, kBetween.size(), "\n");
    }
    return words;
}

}  // namespace

std::string HistoryCellText(const journal::Entry& entry, HistoryColumn column) {
    switch (column) {
        case HistoryColumn::Time:
            return entry.when;
        case HistoryColumn::Kind:
            return std::string(journal::KindName(entry.kind));
        case HistoryColumn::Station:
            return entry.station;
        case HistoryColumn::Port:
            return entry.port;
        case HistoryColumn::Firmware:
            return entry.firmware;
        case HistoryColumn::Fingerprint:
            // A dash marks a value the entry does not have, so the cell is not mistaken for one
            // still to be filled; the two record columns do the same.
            return entry.fingerprint.empty() ? std::string("-") : entry.fingerprint;
        case HistoryColumn::Result:
            return entry.result;
        case HistoryColumn::File:
            return entry.file.name;
        case HistoryColumn::RecordHex:
            return entry.record ? journal::RecordHex(*entry.record) : std::string("-");
        case HistoryColumn::Record:
            return entry.record ? protocol::RecordWords(*entry.record) : std::string("-");
    }
    return {};
}

// Two columns have a tip: the file's hash when one is stored, and the record's words broken into
// lines. For other cells, or when the value is missing, there is none.
std::optional<std::string> HistoryCellTip(const journal::Entry& entry, HistoryColumn column) {
    if (column == HistoryColumn::File && !entry.file.sha256.empty()) {
        return "SHA-256 " + entry.file.sha256;
    }
    if (column == HistoryColumn::Record && entry.record) {
        return OneParameterALine(protocol::RecordWords(*entry.record));
    }
    return std::nullopt;
}

void HistoryRows::Show(std::vector<journal::StoredEntry> entries, std::string error) {
    all_ = std::move(entries);
    error_ = std::move(error);
    // Counts each call, one that brings an error included.
    ++listings_;
}

void HistoryRows::Fill(const journal::UnitIdentity& unit, bool adapterOnly) {
    adapterOnly_ = adapterOnly;
    shown_.clear();
    for (const journal::StoredEntry& stored : all_) {
        if (!adapterOnly || journal::MadeThrough(stored.entry, unit)) {
            shown_.push_back(stored);
        }
    }
    // The selection is an index into the shown rows, which have just been rebuilt, so the old
    // number could now mean another entry.
    selected_.reset();
}

std::string HistoryRows::StatusText(const JournalPlace& place) const {
    // The journal's place is shown without its password, whatever form the URL gives it in.
    const std::string where = journal::MaskedUrl(place.where);
    std::string text;
    // A server that did not answer is tested before the general error, so that it gets its own
    // advice with the time waited. The entry count appears only when there is no error.
    if (journal::SaysNoAnswer(error_)) {
        text = "The journal server does not answer: nothing came from " + where + " within " +
               std::to_string(journal::AnswerBound(place.where).count()) +
               " s. Check that it runs and can be reached from here, then Refresh.";
    } else if (!error_.empty()) {
        text = "The journal cannot be read: " + error_;
    } else {
        // With the filter on, 12 rows out of 40 read "12 entries (40 in all) in" and the place;
        // without it the total would only repeat the count.
        const std::string of = adapterOnly_ ? " (" + std::to_string(all_.size()) + " in all)" : "";
        text = std::to_string(shown_.size()) + " entries" + of + " in " + where;
    }
    if (!place.waitingNote.empty()) {
        text += "; " + place.waitingNote;
    }
    return text;
}

void HistoryRows::Select(std::optional<std::size_t> row) {
    // A row past the end clears the selection, so a stored index is below the number of shown rows
    // and Selected can use it without a check of its own.
    selected_ = row && *row < shown_.size() ? row : std::nullopt;
}

// The pointer leads into the shown rows and holds only until the next Fill rebuilds them.
const journal::StoredEntry* HistoryRows::Selected() const {
    return selected_ ? &shown_[*selected_] : nullptr;
}

// An entry may have been stored without a record; it can be selected, but there is no
// configuration in it to use.
bool HistoryRows::CanUseSelected() const {
    const journal::StoredEntry* selected = Selected();
    return selected != nullptr && selected->entry.record.has_value();
}

}  // namespace fancfg::window_models
