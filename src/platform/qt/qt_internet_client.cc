#include "platform/qt/qt_internet_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

namespace tarn {
namespace {

constexpr int kPollMs = 100;

// Runs a local event loop until `done` holds, the server has been silent
// for the limit (the reply is then aborted) or the stop flag is raised.
// False when it gave up.
class ReplyWaiter {
 public:
  ReplyWaiter(QNetworkReply* reply, const QtInternetClientSetup& setup) : reply_(reply), setup_(setup) {
    heard_.start();
    // The connections end with `context_`, so none outlives the waiter.
    auto heard = [this] { heard_.restart(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, heard);
    QObject::connect(reply, &QNetworkReply::readyRead, &context_, heard);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &context_, heard);
  }

  bool Wait(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    QObject::connect(reply_, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply_, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    poll.start();
    while (!done()) {
      if ((setup_.stop && setup_.stop->load()) || heard_.elapsed() > setup_.silenceLimitMs) {
        reply_->abort();
        return false;
      }
      loop.exec();
    }
    return true;
  }

 private:
  QNetworkReply* reply_;
  const QtInternetClientSetup& setup_;
  QElapsedTimer heard_;
  QObject context_;
};

bool IsLoopback(const QUrl& url) {
  return url.host() == QStringLiteral("localhost") || QHostAddress(url.host()).isLoopback();
}

// The proxies the system is set up with (the *_proxy variables), never for
// this computer's own addresses.
class SystemProxies final : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    if (IsLoopback(query.url())) return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return systemProxyForQuery(query);
  }
};

bool Failed(const QNetworkReply& reply) {
  if (reply.error() != QNetworkReply::NoError) return true;
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return status.isValid() && status.toInt() >= 400;
}

class QtRemoteFile final : public platform::RemoteFile {
 public:
  QtRemoteFile(QNetworkReply* reply, const QtInternetClientSetup& setup) : reply_(reply), waiter_(reply, setup) {}
  ~QtRemoteFile() override {
    if (!reply_->isFinished()) reply_->abort();
    delete reply_;
  }

  // Waits until the final answer's status is known (redirects are
  // followed) or its body has begun; false when it did not come or is an
  // error status. A success status opens the file even when the transfer
  // has already broken off behind it (a short answer and the closed
  // connection can arrive together): that failure belongs to the reading.
  bool WaitForAnswer() {
    QNetworkReply* reply = reply_;
    const bool answered = waiter_.Wait([reply] {
      if (reply->isFinished() || reply->bytesAvailable() > 0) return true;
      const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      return status.isValid() && (status.toInt() < 300 || status.toInt() >= 400);
    });
    if (!answered) return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) return status.toInt() < 400;
    return !Failed(*reply);
  }

  long Read(char* buffer, size_t size) override {
    if (!waiter_.Wait([this] { return reply_->bytesAvailable() > 0 || reply_->isFinished(); })) return -1;
    if (reply_->bytesAvailable() > 0) return static_cast<long>(reply_->read(buffer, static_cast<qint64>(size)));
    return Failed(*reply_) ? -1 : 0;
  }

 private:
  QNetworkReply* reply_;
  ReplyWaiter waiter_;
};

class QtInternetClient final : public platform::InternetClient {
 public:
  explicit QtInternetClient(QtInternetClientSetup setup) : setup_(std::move(setup)) {
    manager_.setProxyFactory(new SystemProxies);  // the manager owns it
  }

  bool Connected(const std::string& address) override {
    if (IsLoopback(QUrl(QString::fromStdString(address)))) return true;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      const auto flags = i.flags();
      if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
          !flags.testFlag(QNetworkInterface::IsLoopBack))
        return true;
    }
    return false;
  }

  std::unique_ptr<platform::RemoteFile> Open(const std::string& address) override {
    const QUrl url(QString::fromStdString(address));
    if (!url.isValid() || (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
      return nullptr;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(setup_.agent));
    // Always from the server, never a cached copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    auto file = std::make_unique<QtRemoteFile>(manager_.get(request), setup_);
    if (!file->WaitForAnswer()) return nullptr;
    return file;
  }

 private:
  QtInternetClientSetup setup_;
  QNetworkAccessManager manager_;
};

}  // namespace

std::unique_ptr<platform::InternetClient> OpenQtInternetClient(const QtInternetClientSetup& setup) {
  if (!QCoreApplication::instance()) return nullptr;
  return std::make_unique<QtInternetClient>(setup);
}

}  // namespace tarn
