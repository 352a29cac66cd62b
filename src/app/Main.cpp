#include "app/Main.h"

#include <QFileInfo>

#include "app/ProfileSettings.h"
#include "core/Folders.h"
#include "core/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

namespace pb {
namespace {

QString developerExeName(platform::SettingsStore& store)
{
    const auto stored = store.readValue(kSettingsApplication, kProgramSection, kDeveloperExeNameKey);
    if (!stored || stored->empty()) {
        return QString::fromLatin1(kDeveloperExeName);
    }
    return QString::fromStdString(*stored);
}

// The lock goes with the temporary folder: two starts that would share the folder share the lock.
platform::InstanceLockResult takeInstanceLock(platform::SingleInstance& instance,
                                              const QString& systemTempFolder)
{
    const Result<QString> folder = privateTempFolder(systemTempFolder);
    if (!folder.ok()) {
        // The start-up reports the unusable folder as a broken installation.
        return platform::InstanceLockResult::Failed;
    }
    return instance.acquire(kInstanceMutexName, folder->toStdString());
}

void refuse(Prompter& prompter, const QString& text)
{
    prompter.ask(text, QStringLiteral("Loading error"), PromptButtons::Ok, PromptIcon::Critical);
}

} // namespace

EntryOutcome Main(const EntryOptions& options, platform::SingleInstance& instance,
                  platform::SettingsStore& store, Prompter& prompter)
{
    // A restart passes with its "/restart" while the old copy is still ending; only a plain
    // start is refused here.
    if (options.commandLine.isEmpty() && instance.otherCopyRunning()) {
        refuse(prompter, QStringLiteral("Pitboard2010 already charged"));
        return EntryOutcome::AlreadyRunning;
    }
    if (options.executableName != developerExeName(store)) {
        // Failing to ask the system is not a reason to keep the driver out.
        if (takeInstanceLock(instance, options.systemTempFolder) ==
            platform::InstanceLockResult::AlreadyHeld) {
            refuse(prompter, QStringLiteral("Trackwire Client already charged"));
            return EntryOutcome::LockHeld;
        }
    }
    return EntryOutcome::Start;
}

QString commandLineText(const QStringList& arguments)
{
    return arguments.join(QLatin1Char(' '));
}

QString executableBaseName(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        name.truncate(dot);
    }
    return name;
}

} // namespace pb
