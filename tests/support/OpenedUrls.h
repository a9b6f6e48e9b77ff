#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace mero::test {

// Takes the place of the system's browser or file browser for the addresses of one scheme
// ("https", "file") while it lives: what the program asked to open is recorded, nothing opens.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    explicit OpenedUrls(const QString& scheme);
    ~OpenedUrls() override;
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url);

private:
    QString scheme_;
};

} // namespace mero::test
