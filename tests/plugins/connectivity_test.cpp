// The system connectivity component: Qt's network information (a plugin with the system's network
// libraries behind it) is loaded at the first question, not when the component is registered
// before the first picture.

#include <connectivity/connectivity.h>
#include <engine/components.h>
#include <plugins/registrations.h>

#include <QCoro/QCoroTask>
#include <QNetworkInformation>
#include <QtTest>

class ConnectivityTest : public QObject {
  Q_OBJECT

 private slots:
  void theSystemsNetworkInformationLoadsAtTheFirstQuestion() {
    engine::DirectRegistrar registrar(plugins::kConnectivity);
    plugins::registerConnectivity(&registrar);
    auto connectivity = engine::ComponentRegistry::instance().get<connectivity::Connectivity>(
        plugins::kConnectivity);
    QVERIFY2(!QNetworkInformation::instance(), "registering loaded the network information");

    const connectivity::Kinds kinds = QCoro::waitFor(connectivity->checkConnectivity());
    QVERIFY(!kinds.isEmpty());
    if (QNetworkInformation::availableBackends().isEmpty())
      QSKIP("this system offers no network information backend");
    QVERIFY(QNetworkInformation::instance());
  }
};

QTEST_GUILESS_MAIN(ConnectivityTest)
#include "connectivity_test.moc"
