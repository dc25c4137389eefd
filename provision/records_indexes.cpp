#include "provision/records_indexes.h"

#include "link/text_codec.h"
#include "provision/records.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

bool AddRecordIndexes(QSqlDatabase& db, std::string& error)
{
    struct Index {
        const char* suffix;
        const char* columns;
    };
    // The IMEI's index keeps the name it always had.
    static constexpr Index kIndexes[] = {{"imei", "imei, started_at"},
                                         {"started", "started_at"},
                                         {"station", "station, started_at"},
                                         {"work_order", "work_order, started_at"}};
    error.clear();
    QSqlQuery q(db);
    for (const Index& index : kIndexes) {
        const QString statement =
            QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%3)")
                .arg(QLatin1String(kRecordsTable), QLatin1String(index.suffix), QLatin1String(index.columns));
        if (!q.exec(statement) && error.empty())
            error = "cannot create the index " + std::string(kRecordsTable) + "_" + index.suffix + ": " +
                    ToUtf8(q.lastError().text().simplified());
    }
    return error.empty();
}
