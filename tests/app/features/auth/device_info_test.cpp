// Device and network facts sent by sign-in and sign-up: the fixed values, the local address of
// given interface lists, the machine id from a file, and the four sources of the IP address with
// the local fake service standing in for the public IP-echo service.

#include "closed_port.h"
#include "test_support.h"

#include "core/services/push/push_service.h"
#include "core/utils/device_helpers.h"
#include "core/utils/device_net_info.h"
#include "fake_student_api.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

// Each data row builds a situation, runs one asynchronous lookup to its end with testing::run and
// compares the result. Interface lists reach the code through a replaceable source function, while
// the machine id path and the echo address go through environment variables. These settings
// outlive a test function, so cleanup() resets them between rows. The address rows follow a chain:
// a Wi-Fi address, then the echo service, then the first usable local address, then "unknown". The
// metatype declaration lets a QTest column hold a list of interfaces.
Q_DECLARE_METATYPE(LocalNetworkInterface)

namespace {

using Interfaces = QList<LocalNetworkInterface>;

constexpr auto kUp = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;

LocalNetworkInterface interfaceOf(QNetworkInterface::InterfaceType type,
                                  QNetworkInterface::InterfaceFlags flags,
                                  const QStringList& addresses) {
  LocalNetworkInterface entry;
  entry.type = type;
  entry.flags = flags;
  for (const QString& address : addresses) entry.addresses.append(QHostAddress(address));
  return entry;
}

const LocalNetworkInterface kLoopback =
    interfaceOf(QNetworkInterface::Loopback, kUp | QNetworkInterface::IsLoopBack,
                {"127.0.0.1", "::1"});
// An IPv6 link-local address stands first, so a lookup that took the first entry unchecked would
// not return 192.168.1.20.
const LocalNetworkInterface kWired =
    interfaceOf(QNetworkInterface::Ethernet, kUp, {"fe80::1", "192.168.1.20"});
const LocalNetworkInterface kWifi =
    interfaceOf(QNetworkInterface::Wifi, kUp, {"fe80::2", "169.254.9.9", "10.0.0.7"});

// The interface lists of the tests, by name.
Interfaces interfacesNamed(const QString& name) {
  if (name == "wired only") return {kLoopback, kWired};
  if (name == "wired and Wi-Fi") return {kLoopback, kWired, kWifi};
  if (name == "Wi-Fi up but not running") {
    return {kLoopback, interfaceOf(QNetworkInterface::Wifi, QNetworkInterface::IsUp, {"10.0.0.7"}),
            kWired};
  }
  if (name == "Wi-Fi with a link-local address only") {
    return {kLoopback, interfaceOf(QNetworkInterface::Wifi, kUp, {"169.254.1.1"}), kWired};
  }
  // Any unmatched name ends here, so a misspelt name in a data row runs as "no network" instead of
  // failing.
  return {kLoopback};  // no network
}

}  // namespace

// QtTest calls the private slots and pairs each function with its _data twin; init() and cleanup()
// surround every row, while the fake service starts once for the whole run.
class DeviceInfoTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(api_.start()); }
  void init() {
    api_.clearRequests();
    api_.clearResponses();
  }
  // Runs after a failed comparison too, so one row's overrides never reach the next.
  void cleanup() {
    DeviceHelpers::setInterfaceSourceForTesting({});
    DeviceNetInfo::setEchoTimeoutForTesting(0);
    qunsetenv("TAMREL_MACHINE_ID_FILE");
    qunsetenv("TAMREL_IP_ECHO_URL");
  }

  void fixedValues() {
    QCOMPARE(testing::run(DeviceHelpers::platformString()), QString("windows"));
    QCOMPARE(testing::run(DeviceHelpers::deviceId()), QString("unknown"));
    // The empty optional means no value at all, which differs from an optional holding an empty
    // string.
    QCOMPARE(testing::run(PushService::getCachedOrFetch()), std::optional<QString>());
  }

  void localAddress_data() {
    QTest::addColumn<Interfaces>("interfaces");
    QTest::addColumn<QString>("expected");
    // Having no usable address is reported as an empty string here; "unknown" comes only from
    // DeviceNetInfo::getIpAddress().
    QTest::newRow("no interfaces") << Interfaces{} << "";
    QTest::newRow("loopback only") << Interfaces{kLoopback} << "";
    QTest::newRow("wired after loopback") << Interfaces{kLoopback, kWired} << "192.168.1.20";
    QTest::newRow("system order kept") << Interfaces{kWifi, kWired} << "10.0.0.7";
    QTest::newRow("link-local skipped")
        << Interfaces{interfaceOf(QNetworkInterface::Ethernet, kUp, {"169.254.3.3"}), kWired}
        << "192.168.1.20";
    // The interface lacks the IsLoopBack flag, so the address itself has to be recognised as
    // loopback.
    QTest::newRow("a loopback address on another interface")
        << Interfaces{interfaceOf(QNetworkInterface::Virtual, kUp, {"127.0.0.2"}), kWired}
        << "192.168.1.20";
    // Even a routable IPv6 address is not accepted; the result is IPv4 or empty.
    QTest::newRow("IPv6 only")
        << Interfaces{interfaceOf(QNetworkInterface::Ethernet, kUp, {"2001:db8::5"})} << "";
    QTest::newRow("interface down")
        << Interfaces{interfaceOf(QNetworkInterface::Ethernet, {}, {"192.168.7.7"}), kWired}
        << "192.168.1.20";
  }
  void localAddress() {
    QFETCH(Interfaces, interfaces);
    QFETCH(QString, expected);
    // Captures the list by copy, because the source stays installed until cleanup(), after this
    // function's locals are gone.
    DeviceHelpers::setInterfaceSourceForTesting([interfaces] { return interfaces; });
    QCOMPARE(testing::run(DeviceHelpers::ipAddress()), expected);
  }

  void aFailedListingGivesNoAddress() {
    // The return type must be spelled out: a body that only throws would otherwise be deduced as
    // void.
    DeviceHelpers::setInterfaceSourceForTesting([]() -> Interfaces {
      throw std::runtime_error("no interface list");
    });
    QCOMPARE(testing::run(DeviceHelpers::ipAddress()), QString(""));
    // The Wi-Fi and local sources pass on; the echo is not reachable: nothing is left.
    qputenv("TAMREL_IP_ECHO_URL", QString("http://127.0.0.1:%1/ip").arg(closedPort_.port()).toUtf8());
    QCOMPARE(testing::run(DeviceNetInfo::getIpAddress()), QString("unknown"));
  }

  void machineId_data() {
    QTest::addColumn<QByteArray>("content");  // null: no file
    QTest::addColumn<QString>("expected");
    QTest::newRow("present") << QByteArray("4c4c4544004e3110\n") << "4c4c4544004e3110";
    QTest::newRow("trimmed") << QByteArray("  {A1B2-C3}\r\n") << "{A1B2-C3}";
    // An existing file with nothing left after trimming gives "unknown-windows", while a file that
    // is not there gives plain "unknown".
    QTest::newRow("empty") << QByteArray("") << "unknown-windows";
    QTest::newRow("blank") << QByteArray(" \t\n") << "unknown-windows";
    QTest::newRow("absent") << QByteArray() << "unknown";
  }
  void machineId() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath("machine-id");
    // Null and empty differ here: QByteArray() writes no file, QByteArray("") creates an empty
    // one.
    if (!content.isNull()) {
      // The file object ends with this block, which flushes and closes it before getDeviceId()
      // reads the path.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    qputenv("TAMREL_MACHINE_ID_FILE", path.toUtf8());
    QCOMPARE(testing::run(DeviceNetInfo::getDeviceId()), expected);
  }

  void ipAddressSources_data() {
    QTest::addColumn<QString>("interfaces");
    QTest::addColumn<QString>("echo");  // "none": never answers; "closed": nothing listens
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("echoAsked");
    const QByteArray publicIp = R"({"ip":"203.0.113.7"})";
    // kWired precedes kWifi in this list and the echo is ready to answer, yet the Wi-Fi address
    // wins and no request is sent.
    QTest::newRow("Wi-Fi first") << "wired and Wi-Fi" << "answers" << 200 << publicIp
                                 << "10.0.0.7" << false;
    QTest::newRow("wired only: the public address")
        << "wired only" << "answers" << 200 << publicIp << "203.0.113.7" << true;
    QTest::newRow("Wi-Fi not running: the public address")
        << "Wi-Fi up but not running" << "answers" << 200 << publicIp << "203.0.113.7" << true;
    QTest::newRow("Wi-Fi link-local: the public address")
        << "Wi-Fi with a link-local address only" << "answers" << 200 << publicIp
        << "203.0.113.7" << true;
    // Status 201 counts as success as well, and spaces around the colon and inside the value are
    // tolerated.
    QTest::newRow("value trimmed, other keys around")
        << "wired only" << "answers" << 201
        << QByteArray(R"({ "country": "JO", "ip" : " 203.0.113.8 ", "x": "y" })") << "203.0.113.8"
        << true;
    QTest::newRow("empty ip: the local address")
        << "wired only" << "answers" << 200 << QByteArray(R"({"ip":""})") << "192.168.1.20"
        << true;
    // Neither "IP" in capitals nor an unquoted ip matches; the key must be exactly "ip" in quotes.
    QTest::newRow("no quoted key: the local address")
        << "wired only" << "answers" << 200 << QByteArray(R"({"IP":"203.0.113.7", ip: 1})")
        << "192.168.1.20" << true;
    QTest::newRow("no quote after the key: the local address")
        << "wired only" << "answers" << 200 << QByteArray(R"({"ip": 5})") << "192.168.1.20"
        << true;
    QTest::newRow("no closing quote: the local address")
        << "wired only" << "answers" << 200 << QByteArray("{\"ip\":\"203.0.113.7")
        << "192.168.1.20" << true;
    QTest::newRow("status 500: the local address")
        << "wired only" << "answers" << 500 << publicIp << "192.168.1.20" << true;
    // The body is valid in this row, so the status alone causes the fallback.
    QTest::newRow("status 300 is not a success")
        << "wired only" << "answers" << 300 << publicIp << "192.168.1.20" << true;
    // The byte 0xff never occurs in UTF-8, so the body is refused although its quotes are
    // complete.
    QTest::newRow("unreadable body: the local address")
        << "wired only" << "answers" << 200 << QByteArray("{\"ip\":\"1.2.3.4\xff\"}")
        << "192.168.1.20" << true;
    QTest::newRow("no answer in time: the local address")
        << "wired only" << "none" << 200 << publicIp << "192.168.1.20" << true;
    // The request goes to the closed port, so the fake service records none and echoAsked is
    // false.
    QTest::newRow("echo unreachable: the local address")
        << "wired only" << "closed" << 200 << publicIp << "192.168.1.20" << false;
    QTest::newRow("no network: unknown")
        << "no network" << "answers" << 500 << QByteArray() << "unknown" << true;
  }
  void ipAddressSources() {
    QFETCH(QString, interfaces);
    QFETCH(QString, echo);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(bool, echoAsked);
    const Interfaces list = interfacesNamed(interfaces);
    DeviceHelpers::setInterfaceSourceForTesting([list] { return list; });
    CannedResponse answer;
    answer.status = status;
    answer.body = body;
    answer.noAnswer = echo == "none";
    api_.setResponse("GET", "/ip", answer);
    // The row with echo "none" has to run out this limit before the local address is taken.
    DeviceNetInfo::setEchoTimeoutForTesting(300);
    const QString echoUrl = echo == "closed"
                                ? QString("http://127.0.0.1:%1/ip").arg(closedPort_.port())
                                : api_.baseUrl() + "/ip?format=json";
    qputenv("TAMREL_IP_ECHO_URL", echoUrl.toUtf8());

    QCOMPARE(testing::run(DeviceNetInfo::getIpAddress()), expected);

    // Requests are looked up by path alone; the query string remains visible in rawTarget below.
    const QList<RecordedRequest> asked = api_.requestsTo("/ip");
    // The exact count also rules out a repeated request, and a mismatch returns here, so first()
    // below never meets an empty list.
    QCOMPARE(asked.size(), echoAsked ? 1 : 0);
    if (echoAsked) {
      QCOMPARE(asked.first().method, QByteArray("GET"));
      QCOMPARE(asked.first().rawTarget, QByteArray("/ip?format=json"));
      QCOMPARE(asked.first().header("Accept"), QByteArray("application/json"));
    }
  }

 private:
  FakeStudentApi api_;
  testing::ClosedPort closedPort_;  // nothing listens there, for the whole run
};

// Supplies main(); the .moc include after it is needed because a Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(DeviceInfoTest)
#include "device_info_test.moc"
