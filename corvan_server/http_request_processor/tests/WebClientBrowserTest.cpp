#include "HttpApiTestServer.h"

#include "TestApplication.h"
#include "TestFiles.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "Engine.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace {

// Drives Debian's chromium, headless, through chromium-driver with
// python3-selenium under Debian's own /usr/bin/python3. It takes its
// settings as JSON, runs the steps named in them and prints what the page
// shows after each as one JSON object: {"<step>": {...}} or, when a step
// waited in vain, {"error": "..."} beside the state so far.
const char WebClientBrowserScript[] = R"py(
import json, os, sys
from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

config = json.loads(sys.argv[1])
options = webdriver.ChromeOptions()
options.binary_location = '/usr/bin/chromium'
for argument in ['--headless=new', '--disable-gpu', '--disable-dev-shm-usage', '--ignore-certificate-errors',
                 '--user-data-dir=' + config['profile']]:
    options.add_argument(argument)
if os.geteuid() == 0:
    options.add_argument('--no-sandbox')
options.set_capability('acceptInsecureCerts', True)
driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
results = {}

def text(id):
    return driver.find_element(By.ID, id).text

def items(id):
    return [item.text for item in driver.find_elements(By.CSS_SELECTOR, '#' + id + ' li')]

def wait(what, condition):
    try:
        WebDriverWait(driver, 30).until(lambda d: condition())
    except TimeoutException:
        raise RuntimeError('waited in vain for ' + what)

def load():
    driver.get(config['url'])
    wait('the page', lambda: driver.find_elements(By.ID, 'login'))
    results['load'] = {
        'title': driver.title,
        'headingColor': driver.execute_script(
            "return getComputedStyle(document.querySelector('h1')).color"),
        'icon': driver.execute_script(
            "return fetch('/favicon.ico').then(r => r.arrayBuffer()).then(b => b.byteLength)"),
    }

def login():
    driver.find_element(By.ID, 'user-name').send_keys(config['userName'])
    driver.find_element(By.ID, 'password').send_keys(config['password'])
    driver.find_element(By.ID, 'login').click()
    wait('the login', lambda: text('login-status'))
    results['login'] = {'status': text('login-status')}
    wait('the lists', lambda: items('rooms') and items('users'))
    results['login'].update({'rooms': items('rooms'), 'users': items('users')})

def events():
    wait('the event socket', lambda: text('event-state') != 'closed')
    results['events'] = {'state': text('event-state')}

def post():
    driver.find_element(By.ID, 'message-text').send_keys(config['message'])
    driver.find_element(By.ID, 'post').click()
    wait('the post', lambda: text('post-status'))
    wait('the message', lambda: any(config['message'] in item for item in items('messages')))
    wait('its event', lambda: any(config['message'] in item for item in items('events')))
    results['post'] = {'status': text('post-status'), 'messages': items('messages'), 'events': items('events')}

def share():
    driver.find_element(By.ID, 'share-file').send_keys(config['file'])
    driver.find_element(By.ID, 'share').click()
    wait('the share', lambda: text('share-status'))
    results['share'] = {'status': text('share-status')}
    if results['share']['status'] != '200':
        return
    wait('the shared message', lambda: any(os.path.basename(config['file']) in item for item in items('messages')))
    results['share']['messages'] = items('messages')

steps = {'load': load, 'login': login, 'events': events, 'post': post, 'share': share}
try:
    for step in config['steps']:
        steps[step]()
except Exception as e:
    results['error'] = str(e)
finally:
    driver.quit()
print(json.dumps(results))
)py";

} // namespace

// The web client in a real browser: headless chromium loads it from the
// compiled-in archive over https (the session cookie is Secure), logs in,
// posts, watches the event arrive and shares a file, and the test reads
// the results from the page.
class WebClientBrowserTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The script's results; empty, with a warning, when it fails.
    QJsonObject runBrowser(HttpApiTestServer &server, const QStringList &steps, const QString &file = QString())
    {
        const QString script = m_dir.filePath(QStringLiteral("web_client_browser.py"));
        if (!writeTestFile(script, WebClientBrowserScript))
            return {};
        const QJsonObject config{{QStringLiteral("url"), server.url(QStringLiteral("/"))},
                                 {QStringLiteral("profile"), m_dir.filePath(QStringLiteral("profile"))},
                                 {QStringLiteral("userName"), QStringLiteral("user10")},
                                 {QStringLiteral("password"), QLatin1String(HttpApiTestServer::Password)},
                                 {QStringLiteral("message"), QStringLiteral("Hello from the browser")},
                                 {QStringLiteral("file"), file},
                                 {QStringLiteral("steps"), QJsonArray::fromStringList(steps)}};
        QProcess python;
        QSignalSpy finished(&python, &QProcess::finished);
        python.start(QStringLiteral("/usr/bin/python3"),
                     {script, QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact))});
        // The server runs in this thread: serve while the browser works.
        if (!finished.wait(240000)) {
            python.kill();
            python.waitForFinished();
            qWarning() << "The browser did not finish";
            return {};
        }
        const QByteArray out = python.readAllStandardOutput();
        const QJsonObject results = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
        if (results.isEmpty() || results.contains(QLatin1String("error")))
            qWarning().noquote() << "The browser reported:" << out << python.readAllStandardError();
        return results;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void loadLogInAndList()
    {
        HttpApiTestServer server;
        server.addUser(10);
        server.addUser(11);
        server.data.addRoom(5);
        server.data.addMember(10, 5);
        server.data.addMember(11, 5);

        const QJsonObject results = runBrowser(server, {QStringLiteral("load"), QStringLiteral("login")});
        QCOMPARE(results.value(QLatin1String("error")).toString(), QString());
        const QJsonObject load = results.value(QLatin1String("load")).toObject();
        QCOMPARE(load.value(QLatin1String("title")).toString(), QStringLiteral("Corvan"));
        // The style sheet and the icon came without a content type and
        // were used all the same.
        QCOMPARE(load.value(QLatin1String("headingColor")).toString(), QStringLiteral("rgb(0, 128, 128)"));
        QCOMPARE(load.value(QLatin1String("icon")).toInt(), 1150);
        const QJsonObject login = results.value(QLatin1String("login")).toObject();
        QCOMPARE(login.value(QLatin1String("status")).toString(), QStringLiteral("200"));
        QCOMPARE(login.value(QLatin1String("rooms")).toArray().size(), 1);
        QVERIFY(login.value(QLatin1String("rooms")).toArray().first().toString().startsWith(QLatin1String("5 ")));
        QCOMPARE(login.value(QLatin1String("users")).toArray().toVariantList(),
                 QVariantList({QStringLiteral("10 user10"), QStringLiteral("11 user11")}));
    }

    // The event socket opens with the session cookie, and the posted
    // message comes back over it as well as in the room's list.
    void postAndSeeTheEvent()
    {
        HttpApiTestServer server;
        server.addUser(10);
        server.data.addRoom(5);
        server.data.addMember(10, 5);

        const QJsonObject results = runBrowser(
            server, {QStringLiteral("load"), QStringLiteral("login"), QStringLiteral("events"), QStringLiteral("post")});
        QCOMPARE(results.value(QLatin1String("error")).toString(), QString());
        QCOMPARE(results.value(QLatin1String("events")).toObject().value(QLatin1String("state")).toString(),
                 QStringLiteral("open"));
        const QJsonObject post = results.value(QLatin1String("post")).toObject();
        QCOMPARE(post.value(QLatin1String("status")).toString(), QStringLiteral("200"));
        const QJsonArray messages = post.value(QLatin1String("messages")).toArray();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().toString().endsWith(QLatin1String(" Hello from the browser")));
        const QString eventText = post.value(QLatin1String("events")).toArray().first().toString();
        const QJsonObject event = QJsonDocument::fromJson(eventText.toUtf8()).object();
        QCOMPARE(event.value(QLatin1String("type")).toString(), QStringLiteral("TextMessagesCreated"));
        QVERIFY2(eventText.contains(QLatin1String("Hello from the browser")), qPrintable(eventText));
    }

    // A file chosen in the page goes with the message as FormData, the
    // message a Blob typed application/json: the answer comes once the
    // file is verified, the page lists the message with its attachment,
    // and the stored file holds the bytes chosen, line ends and
    // delimiter-like runs included.
    void shareAFile()
    {
        HttpApiTestServer server(QString(), m_dir.filePath(QStringLiteral("attachments")));
        server.addUser(10);
        server.data.addRoom(5);
        server.data.addMember(10, 5);
        server.data.setBasicPublicRoomPermissions(
            QStringLiteral("canSendTextMessagesInMainThread=G canSendFilesIntoRoomInMainThread=G"));
        const QByteArray content = QByteArray("\x00\x01\r\n--x\xff\r\n\r\n", 12).repeated(6000);
        const QString file = m_dir.filePath(QStringLiteral("shared file.bin"));
        QVERIFY(writeTestFile(file, content));

        const QJsonObject results =
            runBrowser(server, {QStringLiteral("load"), QStringLiteral("login"), QStringLiteral("share")}, file);
        const QJsonObject share = results.value(QLatin1String("share")).toObject();
        QCOMPARE(share.value(QLatin1String("status")).toString(), QStringLiteral("200"));
        QCOMPARE(results.value(QLatin1String("error")).toString(), QString());
        const QJsonArray messages = share.value(QLatin1String("messages")).toArray();
        QCOMPARE(messages.size(), 1);
        // "<id> <text> [<file name> <size> <state>]" for each ready file.
        const QString shown = messages.first().toString();
        const QString tail = QStringLiteral(" Shared shared file.bin [shared file.bin 72000 ReadyForDownloadFromServerToClient]");
        QVERIFY2(shown.endsWith(tail), qPrintable(shown));
        bool isNumber = false;
        const qint64 textMessageId = shown.chopped(tail.size()).toLongLong(&isNumber);
        QVERIFY2(isNumber, qPrintable(shown));

        // The JSON part was the message, not a file of its own.
        const QList<Attachment> attachments =
            server.data.engine->attachmentEngine()->attachmentsByTextMessageId(textMessageId).attachments();
        QCOMPARE(attachments.size(), 1);
        const Attachment &attachment = attachments.first();
        QCOMPARE(attachment.fileName(), QStringLiteral("shared file.bin"));
        QCOMPARE(attachment.attachmentState().name(), QStringLiteral("ReadyForDownloadFromServerToClient"));
        QCOMPARE(attachment.fileChecksum(), QCryptographicHash::hash(content, QCryptographicHash::Sha1));
        QFile stored(AttachmentFileStorage::instance(&server.server)->filePath(attachment.attachmentId()));
        QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(stored.fileName()));
        QCOMPARE(stored.readAll(), content);
    }
};

CORVAN_TEST_APPLICATION_MAIN(WebClientBrowserTest)

#include "WebClientBrowserTest.moc"
