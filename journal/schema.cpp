/*
 * Maps an entry to the journal's text columns and back, and builds the statements that insert,
 * filter and list those columns. Everything rests on one order, that of kEntryColumns followed by
 * kChainColumns: EntryFields writes in it, EntryFromFields reads by position in it, and the
 * statements name their columns in it. A column added or moved has to change in the array and in
 * both functions together.
 */
#include "journal/schema.h"

namespace fancfg::journal {

namespace {

Field RecordField(const std::optional<protocol::ConfigRecord>& record) {
    if (!record) {
        return std::nullopt;
    }
    return RecordHex(*record);
}

std::optional<protocol::ConfigRecord> FieldRecord(const Field& field) {
    if (!field) {
        return std::nullopt;
    }
    return ParseRecordHex(*field);
}

std::string Text(const Field& field) {
    return field.value_or(std::string());
}

// Used for the columns that later migrations added: an empty value is stored as NULL, just as in
// entries made before the column existed, and Text reads both back as empty.
Field TextOrNull(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::string ColumnList() {
    std::string list;
    // The two arrays differ in length and so in type; as spans they fit in one list to loop over.
    for (const auto& columns : {std::span<const std::string_view>(kEntryColumns),
                                std::span<const std::string_view>(kChainColumns)}) {
        for (const std::string_view column : columns) {
            if (!list.empty()) {
                list += ", ";
            }
            list += column;
        }
    }
    return list;
}

}  // namespace

std::vector<Field> EntryFields(const Entry& e) {
    return {std::string(KindName(e.kind)),
            e.when,
            e.station,
            e.user,
            e.program,
            e.version,
            e.port,
            e.adapter,
            e.usbSerial,
            e.firmware,
            RecordField(e.record),
            RecordField(e.sent),
            RecordField(e.readBack),
            e.result,
            TextOrNull(e.file.name),
            TextOrNull(e.file.sha256),
            TextOrNull(e.fingerprint),
            TextOrNull(e.unit.recipe),
            TextOrNull(e.unit.revision),
            TextOrNull(e.unit.label),
            TextOrNull(e.unit.operatorName),
            TextOrNull(e.unit.workOrder),
            TextOrNull(e.unit.fixture)};
}

Entry EntryFromFields(std::span<const Field> f) {
    Entry e;
    // Guards the fixed indexes 0 to 22 below; a shorter row gives a default entry.
    if (f.size() < kEntryColumns.size()) {
        return e;
    }
    e.kind = ParseKind(Text(f[0])).value_or(EntryKind::Read);
    e.when = Text(f[1]);
    e.station = Text(f[2]);
    e.user = Text(f[3]);
    e.program = Text(f[4]);
    e.version = Text(f[5]);
    e.port = Text(f[6]);
    e.adapter = Text(f[7]);
    e.usbSerial = Text(f[8]);
    e.firmware = Text(f[9]);
    e.record = FieldRecord(f[10]);
    e.sent = FieldRecord(f[11]);
    e.readBack = FieldRecord(f[12]);
    e.result = Text(f[13]);
    e.file.name = Text(f[14]);
    e.file.sha256 = Text(f[15]);
    e.fingerprint = Text(f[16]);
    e.unit.recipe = Text(f[17]);
    e.unit.revision = Text(f[18]);
    e.unit.label = Text(f[19]);
    e.unit.operatorName = Text(f[20]);
    e.unit.workOrder = Text(f[21]);
    e.unit.fixture = Text(f[22]);
    return e;
}

StoredEntry StoredFromFields(std::int64_t id, std::vector<Field> fields) {
    // The entry has to be read before the next line moves the fields away. `columns` keeps them as
    // stored, including the two chain hashes that Entry is not filled with.
    StoredEntry stored{id, EntryFromFields(fields), {}};
    stored.columns = std::move(fields);
    return stored;
}

std::string InsertStatement(std::string_view placeholderPrefix) {
    std::string values;
    // Positions start at 1 and run to 25, the 23 entry columns and the 2 of the chain: "?1, ?2,
    // ... ?25".
    for (std::size_t i = 1; i <= kStoredColumnCount; ++i) {
        if (!values.empty()) {
            values += ", ";
        }
        values += placeholderPrefix;
        values += std::to_string(i);
    }
    return "INSERT INTO entries (" + ColumnList() + ") VALUES (" + values + ")";
}

// One fixed text serves every mix of filters. Each parameter appears twice by its number but is
// bound once: NULL makes its test true for all rows. `since` is compared as text, so it must be
// written in the same form as at_utc.
std::string SelectStatement(std::string_view placeholderPrefix) {
    const std::string p(placeholderPrefix);
    // The casts give PostgreSQL the parameters' types, which a bare "IS NULL" does not.
    const std::string port = "CAST(" + p + "1 AS TEXT)";
    const std::string since = "CAST(" + p + "2 AS TEXT)";
    const std::string id = "CAST(" + p + "3 AS BIGINT)";
    const std::string workOrder = "CAST(" + p + "4 AS TEXT)";
    const std::string label = "CAST(" + p + "5 AS TEXT)";
    return "SELECT id, " + ColumnList() + " FROM entries WHERE (" + port +
           " IS NULL OR port = " + port + ") AND (" + since + " IS NULL OR at_utc >= " + since +
           ") AND (" + id + " IS NULL OR id = " + id + ") AND (" + workOrder +
           " IS NULL OR work_order = " + workOrder + ") AND (" + label +
           " IS NULL OR label = " + label + ") ORDER BY id DESC";
}

// Ascending id matters to SqliteStore::Drain, which deletes every row up to the last id of the
// batch it delivered.
std::string OldestStatement(std::string_view placeholderPrefix) {
    return "SELECT id, " + ColumnList() + " FROM entries ORDER BY id LIMIT " +
           std::string(placeholderPrefix) + "1";
}

}  // namespace fancfg::journal
