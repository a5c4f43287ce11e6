#pragma once

#include "DataLayerException.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTest>

// Stands in for the program's application object in tests: a
// DataLayerException that escapes the handler of any event (a queued slot, a
// signal emitted there, a timer) is caught in the event dispatch, logged at
// critical severity, and the event loop goes on. Needs qtaux_core_base.
class TestApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QCoreApplication::notify(receiver, event);
        } catch (const DataLayerException &exception) {
            qCritical().noquote() << exception.toString();
            return false;
        }
    }
};

// QTEST_GUILESS_MAIN with a TestApplication in place of QCoreApplication.
#define CORVAN_TEST_APPLICATION_MAIN(TestObject) QTEST_MAIN_WRAPPER(TestObject, TestApplication app(argc, argv);)
