#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace mero {

// "mero --demo": the whole road offline. The demo server (indexing server, portal and Gemini
// API on 127.0.0.1) runs in a folder of its own, and the program runs in a demo data folder
// with a settings store of its own pointed at that server. The user's own data folder and
// settings are not read or written meanwhile.
inline constexpr const char* kDemoOption = "--demo";
inline constexpr const char* kDemoUser = "demo";
inline constexpr const char* kDemoPassword = "demo";
inline constexpr const char* kDemoGeminiKey = "demo-gemini-key";

// True when the command line asks for the demo mode.
bool DemoRequested(const QStringList& arguments);

// The folders of one demo: `server` for the demo server (certificates, users, uploads),
// `data` as the program's data folder, `settings` for the settings store and the key that
// protects stored secrets.
struct DemoFolders {
    QString root;
    QString server;
    QString data;
    QString settings;
    QString settingsFile() const { return settings + QStringLiteral("/MERO.conf"); }
    QString secretKeyFile() const { return settings + QStringLiteral("/klucz-hasel.bin"); }
};
DemoFolders DemoFoldersUnder(const QString& root);
// The per-user demo folder (~/.local/share/MERO-demo), beside the user's data folder, not in it.
QString DefaultDemoRoot();
// The demo server built or installed with the program: beside it, or in the build tree's
// tools/demo-server. Empty when neither exists.
QString FindDemoServerProgram(const QString& programDir);

class DemoRun {
public:
    DemoRun(const QString& root, const QString& serverProgram);
    // Ends the server and gives back the settings store, the secret key and the addresses
    // that were in force before Start.
    ~DemoRun();
    DemoRun(const DemoRun&) = delete;
    DemoRun& operator=(const DemoRun&) = delete;

    // Starts the server, waits until it listens, and points the settings store, the stored
    // secrets, the addresses of every outside party and the trusted CA at the demo; the Gemini
    // key of the demo is stored. False with a Polish reason when the server cannot start.
    bool Start(QString& error);
    // Ends the server (also done by the destructor).
    void Stop();

    const DemoFolders& folders() const { return folders_; }
    int port() const { return port_; }
    // "https://127.0.0.1:PORT"
    QString url() const;
    QString caFile() const { return folders_.server + QStringLiteral("/ca.pem"); }

private:
    void PointProgramHere();
    void Restore();

    DemoFolders folders_;
    QString serverProgram_;
    QProcess server_;
    int port_ = 0;
    bool pointed_ = false;
    QString previousKeyFile_;
    QMap<QByteArray, QByteArray> previousEnv_; // a null value: the variable was not set
};

} // namespace mero
