// What a finished photo download amounts to: a picture, or the failure the viewer names.

#include "photos/photofailure.h"

#include <QTest>

using PhotoFailure::Failure;
using PhotoFailure::Kind;

// Checks PhotoFailure::classify on download outcomes given as error, HTTP status, byte count and
// whether the bytes decoded, and checks the wording PhotoFailure::reason gives each failure.
class TestPhotoFailure : public QObject
{
    Q_OBJECT

private slots:
    void classify_data()
    {
        // The enums are stored as int and cast back in classify().
        QTest::addColumn<int>("error"); // QNetworkReply::NetworkError
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("failureStatus");

        // The kind and status defaults only matter when fails is true; rows for successes never
        // compare them.
        const auto row = [](const char* name, QNetworkReply::NetworkError error, int status,
                            qint64 size, bool decodes, bool fails, Kind kind = Kind::NotFound,
                            int failureStatus = 0) {
            QTest::newRow(name) << int(error) << status << size << decodes << fails << int(kind)
                                << failureStatus;
        };
        row("picture", QNetworkReply::NoError, 200, 48000, true, false);
        // A local file has no HTTP status, yet a decoded picture still counts as success.
        row("picture from a file address", QNetworkReply::NoError, 0, 48000, true, false);
        row("not found", QNetworkReply::ContentNotFoundError, 404, 0, false, true, Kind::NotFound);
        // A 404 with a body is still NotFound, not NotAnImage: the network error decides before
        // the content does.
        row("not found with a page", QNetworkReply::ContentNotFoundError, 404, 900, false, true,
            Kind::NotFound);
        row("gone", QNetworkReply::ContentGoneError, 410, 0, false, true, Kind::NotFound);
        row("file not found", QNetworkReply::ContentNotFoundError, 0, 0, false, true,
            Kind::NotFound);
        row("internal server error", QNetworkReply::InternalServerError, 500, 0, false, true,
            Kind::ServerError, 500);
        row("unavailable", QNetworkReply::ServiceUnavailableError, 503, 30, false, true,
            Kind::ServerError, 503);
        // 403 is not folded into NotFound; it is a server error carrying its status.
        row("forbidden", QNetworkReply::ContentAccessDenied, 403, 0, false, true, Kind::ServerError,
            403);
        // A success status other than 200 with nothing decodable is a server error carrying that
        // status, unlike 200 with no bytes, which is Empty.
        row("success without content", QNetworkReply::NoError, 204, 0, false, true,
            Kind::ServerError, 204);
        row("protocol failure", QNetworkReply::ProtocolFailure, 0, 0, false, true,
            Kind::ServerError, 0);
        // With NoError and status 200, zero bytes gives Empty, while undecodable bytes give
        // NotAnImage.
        row("empty", QNetworkReply::NoError, 200, 0, false, true, Kind::Empty);
        row("text", QNetworkReply::NoError, 200, 39, false, true, Kind::NotAnImage);
        row("refused", QNetworkReply::ConnectionRefusedError, 0, 0, false, true,
            Kind::NoConnection);
        row("unknown host", QNetworkReply::HostNotFoundError, 0, 0, false, true,
            Kind::NoConnection);
        row("connection timed out", QNetworkReply::TimeoutError, 0, 0, false, true,
            Kind::NoConnection);
        // A connection error wins even when a 200 status and part of the body have arrived.
        row("closed half way", QNetworkReply::RemoteHostClosedError, 200, 4096, false, true,
            Kind::NoConnection);
        row("proxy refused", QNetworkReply::ProxyConnectionRefusedError, 0, 0, false, true,
            Kind::NoConnection);
        // Cancellation means Stalled whether or not any bytes arrived. The transfer timeout in the
        // panel test ends a download this way.
        row("stalled before the reply", QNetworkReply::OperationCanceledError, 0, 0, false, true,
            Kind::Stalled);
        row("stalled half way", QNetworkReply::OperationCanceledError, 200, 4096, false, true,
            Kind::Stalled);
    }
    void classify()
    {
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(bool, decodes);
        QFETCH(bool, fails);
        QFETCH(int, kind);
        QFETCH(int, failureStatus);
        const std::optional<Failure> failure =
            PhotoFailure::classify(QNetworkReply::NetworkError(error), status, size, decodes);
        QCOMPARE(failure.has_value(), fails);
        // The whole Failure, kind and status, is compared only when one is expected, because
        // dereferencing an empty optional is undefined.
        if (fails)
            QCOMPARE(*failure, (Failure{Kind(kind), failureStatus}));
    }

    // Every reason is a distinct sentence that the viewer's message can end with.
    void reasonsAreDistinctSentences()
    {
        QStringList reasons;
        // The two ServerError entries, with and without a status, must still give different
        // sentences.
        for (const Failure& failure :
             {Failure{Kind::NotFound}, Failure{Kind::ServerError, 500}, Failure{Kind::ServerError},
              Failure{Kind::NotAnImage}, Failure{Kind::Empty}, Failure{Kind::NoConnection},
              Failure{Kind::Stalled}}) {
            const QString reason = PhotoFailure::reason(failure);
            // A lowercase start and a final full stop let the reason follow "The photo could not
            // be loaded: ", as the panel shows it.
            QVERIFY2(reason.endsWith(QLatin1Char('.')) && reason.at(0).isLower(),
                     qPrintable(reason));
            QVERIFY2(!reasons.contains(reason), qPrintable(reason));
            reasons << reason;
        }
        // Index 1 is the ServerError with status 500, whose sentence must quote the status.
        QVERIFY(reasons.at(1).contains(QLatin1String("500")));
    }
};

QTEST_GUILESS_MAIN(TestPhotoFailure)
#include "test_photofailure.moc"
