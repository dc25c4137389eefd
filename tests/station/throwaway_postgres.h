// A throwaway PostgreSQL server for a test, as tests/cli/postgres.sh starts one: a cluster in a
// scratch folder on a port of its own, listening on 127.0.0.1 only, run as nobody when the test
// runs as root, the password where libpq finds it (PGPASSFILE). Stopped and removed with the
// object. Start says why not where the server programs are not installed (the test skips).
#pragma once

#include <QDir>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

class ThrowawayPostgres {
public:
    ~ThrowawayPostgres()
    {
        if (running_)
            Stop();
    }

    // False with why set when no server can be had here.
    bool Start(std::string& why)
    {
#ifdef _WIN32
        why = "the PostgreSQL server programs are tried on Linux only";
        return false;
#else
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (const QString& v : versions)
            if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
                bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (bin_.isEmpty() || !QFile::exists(bin_ + "/pg_ctl") || !QFile::exists(bin_ + "/createdb")) {
            why = "the PostgreSQL server programs (initdb, pg_ctl, createdb) are not installed";
            return false;
        }
        if (!dir_.isValid()) {
            why = "no scratch folder";
            return false;
        }
        const QString password = QStringLiteral("kx9-pg-%1").arg(QRandomGenerator::global()->generate());
        QFile pw(dir_.filePath("pwfile"));
        pw.open(QIODevice::WriteOnly);
        pw.write(password.toUtf8() + '\n');
        pw.close();
        if (::geteuid() == 0) {
            // The server refuses to run as root.
            as_ = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
            QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                   QFile::ExeGroup);
            Run({QStringLiteral("chown"), QStringLiteral("nobody"), pw.fileName()});
            Run({QStringLiteral("chmod"), QStringLiteral("777"), dir_.path()});
        }
        if (!Run(As({bin_ + "/initdb", "-D", Data(), "-U", "kx9", "--pwfile=" + pw.fileName(), "--no-sync",
                     "--auth-host=scram-sha-256", "--auth-local=trust"}))) {
            why = "initdb failed";
            return false;
        }
        QFile::remove(pw.fileName());
        for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
            port_ = 20000 + int(QRandomGenerator::global()->bounded(20000));
            running_ = Resume();
        }
        if (!running_) {
            why = "the PostgreSQL server does not start";
            return false;
        }
        QFile pass(dir_.filePath("pgpass"));
        pass.open(QIODevice::WriteOnly);
        pass.write(QStringLiteral("127.0.0.1:%1:*:kx9:%2\n").arg(port_).arg(password).toUtf8());
        pass.close();
        pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", pass.fileName().toLocal8Bit());
        if (!Run({bin_ + "/createdb", "-h", "127.0.0.1", "-p", QString::number(port_), "-U", "kx9", "line1"})) {
            why = "createdb failed";
            return false;
        }
        return true;
#endif
    }

    // The database goes away (an outage) and comes back.
    void Stop() { running_ = !Run(As({bin_ + "/pg_ctl", "-D", Data(), "-m", "fast", "-w", "stop"})); }
    bool Resume()
    {
        running_ = Run(
            As({bin_ + "/pg_ctl", "-D", Data(), "-l", dir_.filePath("log"), "-w", "-t", "30", "-o",
                QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(port_).arg(dir_.path()),
                "start"}));
        return running_;
    }

    std::string Url() const { return "postgresql://kx9@127.0.0.1:" + std::to_string(port_) + "/line1"; }
    // The database as another role, its password in the URL.
    std::string UrlAs(const std::string& role, const std::string& password) const
    {
        return "postgresql://" + role + ":" + password + "@127.0.0.1:" + std::to_string(port_) + "/line1";
    }

    // Runs SQL as the owner of the database: roles, grants.
    bool Sql(const QString& sql) const
    {
        return Run({bin_ + "/psql", "-h", "127.0.0.1", "-p", QString::number(port_), "-U", "kx9", "-d", "line1", "-v",
                    "ON_ERROR_STOP=1", "-qAtc", sql});
    }

private:
    QString Data() const { return dir_.filePath("data"); }

    QStringList As(const QStringList& command) const { return as_ + command; }

    static bool Run(const QStringList& command)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.front(), command.mid(1));
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QString bin_;
    QStringList as_;
    int port_ = 0;
    bool running_ = false;
};
