#pragma once
// The PostgreSQL client library, loaded the first time a store on a server needs it (see
// journal/client_library.h): it brings some twenty libraries of its own (TLS, Kerberos, LDAP),
// whose loading would otherwise be paid by every start of the panel and the command-line tool,
// with or without a journal on a server.

#include <libpq-fe.h>

#include <string>

namespace fancfg::journal {

// The functions of libpq the PostgreSQL store calls, named as libpq names them without "PQ".
struct Libpq {
    decltype(&::PQconnectStart) connectStart;
    decltype(&::PQconnectPoll) connectPoll;
    decltype(&::PQsocket) socket;
    decltype(&::PQsetnonblocking) setnonblocking;
    decltype(&::PQsendQuery) sendQuery;
    decltype(&::PQsendQueryParams) sendQueryParams;
    decltype(&::PQflush) flush;
    decltype(&::PQconsumeInput) consumeInput;
    decltype(&::PQisBusy) isBusy;
    decltype(&::PQgetResult) getResult;
    decltype(&::PQfinish) finish;
    decltype(&::PQstatus) status;
    decltype(&::PQerrorMessage) errorMessage;
    decltype(&::PQsetNoticeProcessor) setNoticeProcessor;
    decltype(&::PQresultStatus) resultStatus;
    decltype(&::PQntuples) ntuples;
    decltype(&::PQgetvalue) getvalue;
    decltype(&::PQgetisnull) getisnull;
    decltype(&::PQclear) clear;
};

// The library, loaded on the first call (from any thread) and kept for the rest of the run; null
// when it cannot be loaded, with `error` saying why.
const Libpq* LoadLibpq(std::string& error);

}  // namespace fancfg::journal
