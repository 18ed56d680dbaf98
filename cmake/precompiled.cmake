# Headers that nearly every source of the application, the framework and the tests includes,
# compiled once per target instead of once per source file (the build's biggest cost).
# tamrel_precompile(target [more headers...])
function(tamrel_precompile target)
  target_precompile_headers(${target} PRIVATE
    <algorithm> <functional> <memory> <optional> <vector>
    <QString> <QStringList> <QList> <QDebug> <QTimer> <QUrl> <QJsonObject> <QJsonArray>
    <QWidget> <QLabel> <QVBoxLayout> <QHBoxLayout> <QPainter> <QPainterPath> <QMouseEvent>
    <QScrollArea> <QCoro/QCoroTask> ${ARGN})
endfunction()
