#pragma once
// Statements run inside one transaction of a store, so that what sits on top of the tables (the
// hash chain, the released recipes) is written once for SQLite and PostgreSQL alike.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fancfg::journal {

// A column's value; nullopt is SQL NULL.
using Field = std::optional<std::string>;
using Row = std::vector<Field>;

class SqlSession {
  public:
    virtual ~SqlSession() = default;

    // What a parameter's 1-based position follows in a statement: "?" for SQLite ("?1"), "$"
    // for PostgreSQL ("$1").
    virtual std::string_view PlaceholderPrefix() const = 0;
    std::string Placeholder(int position) const {
        return std::string(PlaceholderPrefix()) + std::to_string(position);
    }
    // Runs one statement with text parameters and gives its rows, `columns` fields each; on
    // failure fills `error` and gives nothing. A store may keep the statement prepared, by its
    // text, for the transactions after: values go in `parameters`, never in the text.
    virtual std::vector<Row> Run(const std::string& sql, std::span<const Field> parameters,
                                 std::size_t columns, std::string& error) = 0;
};

}  // namespace fancfg::journal
