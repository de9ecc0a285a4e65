#pragma once

// Qt's private and platform (QPA) API as this layer uses it, all in one place: Qt keeps no
// compatibility for it from one minor version to the next. src/platform/README.md lists each
// use, why, and its public replacement where Qt has one. The checks below stop the build, with
// a message saying what changed, on a Qt whose private API differs from the one written for.

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformintegrationfactory_p.h>

#include <QtGui/private/qaccessiblebridgeutils_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QStringList>
#include <type_traits>

static_assert(std::is_same_v<decltype(&QGuiApplicationPrivate::platformIntegration),
                             QPlatformIntegration* (*)()>,
              "Qt's QGuiApplicationPrivate::platformIntegration() has changed: the accessibility "
              "bridge is found through it (desktop/clock/assistive_technology.cpp)");
static_assert(std::is_same_v<decltype(&QPlatformIntegration::accessibility),
                             QPlatformAccessibility* (QPlatformIntegration::*)() const>,
              "Qt's QPlatformIntegration::accessibility() has changed: the accessibility bridge "
              "is found through it (desktop/clock/assistive_technology.cpp)");
static_assert(
    std::is_same_v<decltype(&QPlatformIntegrationFactory::keys), QStringList (*)(const QString&)>,
    "Qt's QPlatformIntegrationFactory::keys() has changed: the platform plug-ins are "
    "listed through it (desktop/startup/qt_platform_plugin.cpp)");
static_assert(std::is_same_v<decltype(&QSpiAccessibleBridge::dBusConnection),
                             QDBusConnection (QSpiAccessibleBridge::*)() const>,
              "Qt's QSpiAccessibleBridge::dBusConnection() has changed: the guard of the "
              "accessibility calls stands on its connection (desktop/atspi/call_guard.cpp)");
static_assert(std::is_same_v<decltype(&QAccessibleBridgeUtils::effectiveActionNames),
                             QStringList (*)(QAccessibleInterface*)> &&
                  std::is_same_v<decltype(&QAccessibleBridgeUtils::performEffectiveAction),
                                 bool (*)(QAccessibleInterface*, const QString&)>,
              "Qt's QAccessibleBridgeUtils has changed: the guard of the accessibility calls "
              "carries out actions as Qt does through it (desktop/atspi/call_guard.cpp)");
