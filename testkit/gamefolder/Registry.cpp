// The installed pack versions, where the client's registry seam reads them on Linux: the
// system.reg of a Wine prefix. A 32-bit prefix keeps them where the installers wrote them; a
// 64-bit one keeps what 32-bit installers write below Software\Wow6432Node.
#include "FolderWriter.h"
#include "Generator.h"
#include "PackageData.h"

namespace standin {
namespace {

QString regKey(const QString& path)
{
    QString key = path;
    key.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    // Fixed modification stamps keep the file the same from run to run.
    return QStringLiteral("[%1] 1262347200\n#time=1ca8ad8e5b0c000\n").arg(key);
}

QString regValue(const QString& name, const QString& value)
{
    return QStringLiteral("\"%1\"=\"%2\"\n").arg(name, value);
}

} // namespace

pb::Status writeRegistry(Context& ctx)
{
    const bool win64 = ctx.options.win64Prefix;
    const QString software = win64 ? QStringLiteral("Software\\Wow6432Node\\") : QStringLiteral("Software\\");
    QString text =
        QStringLiteral("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=%1\n\n")
            .arg(win64 ? QStringLiteral("win64") : QStringLiteral("win32"));
    text += regKey(software + QStringLiteral("SCi Games\\Richard Burns Rally"));
    text += regValue(QStringLiteral("InstallPath"), QStringLiteral("C:\\\\Games\\\\RBR"));
    text += QLatin1Char('\n');
    text += regKey(software + QStringLiteral("SCi Games\\Richard Burns Rally\\Eyoda7698\\Packs"));
    for (const PackDef& pack : packs()) {
        if (!pack.installedVersion.isEmpty()) {
            text += regValue(pack.name, pack.installedVersion);
        }
    }
    text += QLatin1Char('\n');
    text += regKey(software + QStringLiteral("SCi Games\\Richard Burns Rally\\Tarvo\\PacksBTB"));
    for (const BtbPackDef& btb : btbPacks()) {
        if (!btb.installedVersion.isEmpty()) {
            text += regValue(QStringLiteral("Pack%1").arg(btb.number), btb.installedVersion);
        }
    }
    text += QLatin1Char('\n');
    return writeFile(ctx.prefixDir, QStringLiteral("system.reg"), text.toUtf8());
}

} // namespace standin
