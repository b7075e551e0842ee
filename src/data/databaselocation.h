#pragma once

#include <TORVAProbationParties/torvaprobationparties_export.h>

#include <QString>

namespace Torva {

/// Where the data lives: an embedded SQLite folder, a PostgreSQL server or an
/// ODBC data source. Written as one text:
///
///     sqlite:/path/to/folder
///     postgresql://user[:password]@host[:port]/database
///     odbc:DSN=name;UID=user;PWD=secret
class TORVA_EXPORT DatabaseLocation
{
public:
    enum class Engine { Sqlite, Postgres, Odbc };

    /// Throws DataAccessError(ConfigurationError) naming the text and what is wrong with it.
    /// origin says where the text came from ("TORVA_DATABASE", "the host") for the message.
    static DatabaseLocation parse(const QString &text, const QString &origin = QString());
    static DatabaseLocation sqliteFolder(const QString &folder);

    Engine engine() const { return m_engine; }
    QString folder() const { return m_folder; }          // SQLite
    QString host() const { return m_host; }              // PostgreSQL
    int port() const { return m_port; }
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    QString databaseName() const { return m_databaseName; }
    QString odbcConnectString() const { return m_odbc; } // ODBC

    /// The location as a text that parse() reads back; the password is left
    /// out. Folders, and servers that differ in more than the password, never
    /// show the same text (the idle row-lock connections are kept under it).
    QString toDisplayString() const;
    QString engineName() const;

    bool operator==(const DatabaseLocation &other) const = default;

private:
    Engine m_engine = Engine::Sqlite;
    QString m_folder;
    QString m_host;
    int m_port = 5432;
    QString m_userName;
    QString m_password;
    QString m_databaseName;
    QString m_odbc;
};

} // namespace Torva
