/*
 * Carries statements to a SOCI session that is opened on demand and dropped once it is found lost.
 * Query and Execute first have the named parameters rewritten, then hand a lambda to Run, which
 * opens the session and turns SOCI failures into DatabaseError. A successful Open settles utf8_
 * and odbc_ for the session, and texts are converted according to utf8_ on the way in and out.
 */
#include "platform/database/Connection.h"

#include "platform/database/ConnectionString.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/NamedParameters.h"
#include "platform/database/SociRowReader.h"
#include "platform/text/Windows1252.h"

#include <soci/soci.h>

namespace {
std::string ToBackend(const std::string& Text, bool Utf8) {
  return Utf8 ? Windows1252ToUtf8(Text) : Text;
}

std::string FromBackend(const std::string& Text, bool Utf8) {
  return Utf8 ? Utf8ToWindows1252(Text) : Text;
}

// soci::use keeps a reference to each Value, so the vector must stay alive and keep its size until
// the statement has executed.
void BindAll(soci::statement& Statement, std::vector<BoundParameter>& Parameters) {
  for (BoundParameter& parameter : Parameters) {
    Statement.exchange(soci::use(parameter.Value, parameter.Name));
  }
}
}  // namespace

Connection::Connection(BeforeConnectHook BeforeConnect, std::string OdbcDriver)
    : beforeConnect_(std::move(BeforeConnect)), odbcDriver_(std::move(OdbcDriver)) {}

Connection::~Connection() = default;

bool Connection::Connected() const { return session_ != nullptr; }

void Connection::Open() {
  if (session_) return;
  // session_ is still null while the hook runs, so a query made from inside it on this connection
  // would enter Open again and recurse without end.
  if (beforeConnect_) beforeConnect_(*this);
  const SociConnectTarget target = TranslateConnectionString(connectionString_, odbcDriver_);
  try {
    session_ = std::make_unique<soci::session>(target.Backend, EncodedConnectString(target));
  } catch (const std::exception& error) {
    // utf8_ may still describe an earlier session here, so the message is decoded by the target's
    // own setting.
    throw DatabaseError(
        HideConnectionSecrets(FromBackend(error.what(), target.Utf8), target.ConnectString), true);
  }
  utf8_ = target.Utf8;
  odbc_ = target.Backend == "odbc";
}

void Connection::Close() { session_.reset(); }

// Runs one statement; a failure that took the connection with it closes the connection.
template <typename Work>
auto Connection::Run(Work&& work) {
  Open();
  try {
    return work(*session_);
  } catch (const DatabaseError&) {
    throw;
  } catch (const soci::soci_error& error) {
    // A dropped link can surface under another error category, so the session itself is asked as
    // well.
    const bool lost = error.get_error_category() == soci::soci_error::connection_error ||
                      !session_->is_connected();
    const std::string message = FromBackend(error.what(), utf8_);
    if (lost) Close();
    throw DatabaseError(message, lost);
  }
}

std::vector<DatabaseRow> Connection::Query(const std::string& Sql,
                                           const QueryParameters& Parameters) {
  BoundStatement bound = BindNamedParameters(Sql, Parameters);
  return Run([&](soci::session& session) {
    // Conversion waits until Run has opened the session, because utf8_ is not settled before that.
    for (BoundParameter& parameter : bound.Parameters)
      parameter.Value = ToBackend(parameter.Value, utf8_);
    soci::statement statement(session);
    // The statement owns the reader and releases it with itself.
    auto* reader = new SociRowReader([this](const std::string& Text) {
      return FromBackend(Text, utf8_);
    }, odbc_);
    statement.exchange(soci::details::into_type_ptr(reader));
    BindAll(statement, bound.Parameters);
    statement.alloc();
    statement.prepare(ToBackend(bound.Sql, utf8_));
    statement.define_and_bind();
    std::vector<DatabaseRow> rows;
    // execute(true) already fetches the first row, so that row is taken before fetch moves on; an
    // empty result skips the loop.
    for (bool got = statement.execute(true); got; got = statement.fetch()) {
      rows.push_back(reader->TakeRow());
    }
    return rows;
  });
}

long long Connection::Execute(const std::string& Sql, const QueryParameters& Parameters) {
  BoundStatement bound = BindNamedParameters(Sql, Parameters);
  return Run([&](soci::session& session) {
    for (BoundParameter& parameter : bound.Parameters)
      parameter.Value = ToBackend(parameter.Value, utf8_);
    soci::statement statement(session);
    BindAll(statement, bound.Parameters);
    statement.alloc();
    statement.prepare(ToBackend(bound.Sql, utf8_));
    statement.define_and_bind();
    statement.execute(true);
    return statement.get_affected_rows();
  });
}
