#pragma once

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace mero::test {

// The project's demo server (tools/demo-server) for one test: started on a free port of
// 127.0.0.1 in a temporary data folder (or a given one), stopped by the destructor.
//
//   DemoServer server;                    // extra options: DemoServer({"--delay-ms", "500"})
//   ASSERT_TRUE(server.IsRunning());
//   server.PointProgramHere();            // the program's requests now go to it
//   server.Configure({{"statuses", "500,200"}}); // change its misbehaviour at run time
class DemoServer {
public:
    explicit DemoServer(const QStringList& options = {}, const QString& dataDir = {});
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    bool IsRunning() const { return port_ > 0; }
    int Port() const { return port_; }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    // "https://127.0.0.1:PORT"
    QString Url() const;
    // The data folder: certificates, users.txt, uploads/, downloads/, www/.
    QString DataDir() const { return dataDir_; }
    // The CA certificate that signed the server's certificate (PEM).
    QString CaPath() const { return dataDir_ + QStringLiteral("/ca.pem"); }
    // What the server printed on its error output (diagnostics for a failed start).
    QString Errors() const;

    // Points every outside party of the program (indexing server, portal, image host, old
    // portal, Gemini) at this server and trusts its CA, through the environment variables;
    // drops open connections. The previous values come back when the object goes.
    void PointProgramHere();
    // POST /_demo/config with the given options (names as on the command line, without "--";
    // "reset" = "1" clears every misbehaviour). True when the server took them.
    bool Configure(const QMap<QString, QString>& options);
    // The same for another control path of the server (such as "/_demo/gemini").
    bool ConfigureAt(const QString& path, const QMap<QString, QString>& options);
    // The body of a GET to a control path (such as "/_demo/gemini/last-request").
    QByteArray Fetch(const QString& path);
    // The method, path and headers of the last request the server answered (not counting
    // control requests).
    QString LastRequest();
    // Stops the server (also done by the destructor).
    void Stop();

private:
    QByteArray Control(const QString& method, const QString& path, const QByteArray& body, bool* ok);

    QTemporaryDir tempDir_;
    QString dataDir_;
    QProcess process_;
    int port_ = 0;
    QMap<QByteArray, QByteArray> savedEnv_;
    bool pointed_ = false;
};

// A test suite that shares one demo server among its tests; each test starts with the program
// pointed at it.
class DemoServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static DemoServer* server;
};

} // namespace mero::test
