/*
 * Builds the client's two language files from constant tables. Each table lists, per key, an
 * English and a French text. languageFile() walks eleven named tables in a fixed order, writing
 * one INI section per table and one key per entry. englishLanguageFile() and frenchLanguageFile()
 * differ only in which column they take, so both files carry the same sections and keys in the
 * same order. All texts are kept in the source as UTF-8 bytes, turned into QStrings with fromUtf8,
 * and then encoded by IniText.
 */
#include "LanguageFiles.h"

#include <QString>
#include <QStringList>

#include "FolderWriter.h"

namespace standin {
namespace {

// id, English, French. "{space}" keeps a blank that the INI reader would strip; "{return}" is a
// line break.
struct Text
{
    // Written as the INI key exactly as it stands, read as Latin-1.
    const char* key;
    // Read as UTF-8 like fr. Placeholders such as {space} and {return} are copied into the file
    // unchanged, because languageFile does no replacing.
    const char* en;
    // Written in UTF-8 escapes. Where a hex digit letter follows an escape it is itself written as
    // an escape, because a hex escape takes in every hex digit that comes after it.
    const char* fr;
};

// clang-format off
constexpr Text kMessages[] = {
    {"M1", "Choose your Pack and your Car !", "Choisissez votre Pack et votre voiture !"},
    {"M2", "Your computer is not per hour of server, do you want to regulate your hour ?",
           "Votre ordinateur n'est pas \xc3\xa0 l'heure du serveur, voulez-vous r\xc3\xa9gler votre heure ?"},
    {"M5", "Server date and hour :{space}", "Date et heure du serveur :{space}"},
    {"M6", "To spend your computer with the original date and hour :{space}",
           "Passer votre ordinateur \xc3\xa0 la date et l'heure d'origine :{space}"},
    {"M7", "Date and Hour updated !", "Date et heure mises \xc3\xa0 jour !"},
    {"M8", "The name contains not valid characters !", "Le nom contient des caract\xc3\xa8res non valides !"},
    {"M9", "Error of sending of time, please start again !", "Erreur d'envoi du temps, veuillez recommencer !"},
    {"M10", "Do you want to really stop the rally or session in progress ?{return}You will not be able to continue the rally or session in progress any more{return}after the start of the first stage!{return}{return}To stop nevertheless?",
            "Voulez-vous vraiment arr\xc3\xaater le rallye ou la session en cours ?{return}Vous ne pourrez plus continuer le rallye ou la session en cours{return}apr\xc3\xa8s le d\xc3\xa9part de la premi\xc3\xa8re sp\xc3\xa9\x63iale !{return}{return}Arr\xc3\xaater quand m\xc3\xaame ?"},
    {"M11", "The password contains not valid characters !", "Le mot de passe contient des caract\xc3\xa8res non valides !"},
    {"M12", "Time sent successfully !", "Temps envoy\xc3\xa9 avec succ\xc3\xa8s !"},
    {"M13", "Your game is not installed !", "Votre jeu n'est pas install\xc3\xa9 !"},
    {"M14", "Error during the times recording", "Erreur pendant l'enregistrement des temps"},
    {"M15", "Times saved in", "Temps enregistr\xc3\xa9s dans"},
    {"M16", "in your MyTimes Folder", "dans votre dossier MyTimes"},
    {"M17", "Your RBR Game Program is not valid !", "Votre programme de jeu RBR n'est pas valide !"},
    {"M20", "Car nonin conformity! Please select a valid car!", "Voiture non conforme ! Veuillez choisir une voiture valide !"},
    {"M21", "Connection server error", "Erreur de connexion au serveur"},
    {"M25", "it's impossible for you to take part in this session, the server did not identify you, want to check!",
            "impossible de participer \xc3\xa0 cette session, le serveur ne vous a pas identifi\xc3\xa9, veuillez v\xc3\xa9rifier !"},
    {"M26", "Identification Error, restart Pitboard2010 !", "Erreur d'identification, relancez Pitboard2010 !"},
    {"M27", "CAUTION : READ THIS MESSAGE{return}If you accept you are obliged to participate !{return}If you stop, you will be deemed to be retired !{return}{return}Please confirm your participation in rally :",
            "ATTENTION : LISEZ CE MESSAGE{return}Si vous acceptez vous devez participer !{return}Si vous arr\xc3\xaatez, vous serez consid\xc3\xa9r\xc3\xa9 comme abandon !{return}{return}Confirmez votre participation au rallye :"},
    {"M28", "You have already participated in this rally !", "Vous avez d\xc3\xa9j\xc3\xa0 particip\xc3\xa9 \xc3\xa0 ce rallye !"},
    {"M29", "Rally installation inalienable", "Installation du rallye impossible"},
    {"M30", "Invalid session password", "Mot de passe de session non valide"},
    {"M32", "Pitboard2010 could not recover information, want to test later on {space}!",
            "Pitboard2010 n'a pas pu r\xc3\xa9\x63up\xc3\xa9rer les informations, r\xc3\xa9\x65ssayez plus tard{space}!"},
    {"M33", "nonavailable session", "session non disponible"},
    {"M34", "nonavailable rally", "rallye non disponible"},
    {"M36", "Do you really wish to reach these options?", "Voulez-vous vraiment acc\xc3\xa9\x64\x65r \xc3\xa0 ces options ?"},
    {"M37", "Warning: You chose to repair all damages of your car!{return}Please confirm your choice, the stage will be counted as a dropout!",
            "Attention : vous avez choisi de r\xc3\xa9parer tous les d\xc3\xa9g\xc3\xa2ts de votre voiture !{return}Confirmez votre choix, la sp\xc3\xa9\x63iale sera compt\xc3\xa9\x65 comme un abandon !"},
    {"M38", "You didn't choose a car for this championship. Please edit your profile",
            "Vous n'avez pas choisi de voiture pour ce championnat. Modifiez votre profil"},
    {"M39", "To validate your inscription, please click the link supplied in our email of confirmation.",
            "Pour valider votre inscription, cliquez sur le lien de notre courriel de confirmation."},
    {"M40", "Another driver uses your PC, an administrator will validate your registration after control!{return}You will receive an email of confirmation!",
            "Un autre pilote utilise votre PC, un administrateur validera votre inscription apr\xc3\xa8s contr\xc3\xb4le !{return}Vous recevrez un courriel de confirmation !"},
    {"M41", "This login is already used, want to choose another of them !", "Ce pseudo est d\xc3\xa9j\xc3\xa0 utilis\xc3\xa9, choisissez-en un autre !"},
    {"M42", "This email is already used, want to choose another of them !", "Ce courriel est d\xc3\xa9j\xc3\xa0 utilis\xc3\xa9, choisissez-en un autre !"},
    {"M43", "Inscription Error !", "Erreur d'inscription !"},
    {"M44", "Please enter an email validates this in order to be able to turn over you your confirmation of engagement !",
            "Veuillez saisir un courriel valide pour recevoir votre confirmation d'engagement !"},
    {"M45", "The number contains not valid characters (0-9) !", "Le nombre contient des caract\xc3\xa8res non valides (0-9) !"},
    {"M60", "Choose Pack", "Choisir le Pack"},
    {"M61", "Please install Addon BTB Stages (", "Veuillez installer l'Addon BTB Stages ("},
    {"M62", ") to be able to participate in this session.", ") pour participer \xc3\xa0 cette session."},
    {"M65", "Pitboard is not up to date. Do you want to open the page of download ?",
            "Pitboard n'est pas \xc3\xa0 jour. Voulez-vous ouvrir la page de t\xc3\xa9l\xc3\xa9\x63hargement ?"},
    {"M66", "The date and hour were not able to be updated!{space}{return}Please adjust the hour manually.",
            "La date et l'heure n'ont pas pu \xc3\xaatre mises \xc3\xa0 jour !{space}{return}Veuillez r\xc3\xa9gler l'heure manuellement."},
    {"M67", "a PACK", "le PACK"},
    {"M68", "not installed, update and install the pack of car to be able to play !",
            "non install\xc3\xa9, mettez \xc3\xa0 jour et installez le pack de voitures pour jouer !"},
};

// Keys with parentheses, such as lstTab(1) to lstTab(15) or cmdRBRPlay(0), are written as they
// stand. Several values are the same in both languages, such as Live, Mod, Pack, % and #. The
// escaped letters in the French stage word follow the rule given for fr.
constexpr Text kInterface[] = {
    {"mnuFile", "File", "Fichier"}, {"Settings", "Settings", "Param\xc3\xa8tres"},
    {"SaveTimesHTML", "Save Times (HTML)", "Enregistrer les temps (HTML)"},
    {"ClearTabTimes", "Clear Tab Times", "Effacer le tableau des temps"}, {"Exit_End", "Exit", "Quitter"},
    {"mnuLive", "Live", "Live"}, {"PostTime", "Send Stage Time", "Envoyer le temps de la sp\xc3\xa9\x63iale"},
    {"PostAllTimes", "Post All Times", "Envoyer tous les temps"},
    {"SaveOfficialFile", "Save Official File", "Enregistrer le fichier officiel"},
    {"mnuGame", "Play alone", "Jouer seul"}, {"cmdTarvo", "Start", "D\xc3\xa9part"},
    {"cmdRBRPlay(0)", "Start Richard Burns Rally SSE", "Lancer Richard Burns Rally SSE"},
    {"cmdRBRPlay(1)", "Start RBRdll", "Lancer RBRdll"}, {"mnuChat", "Chat", "Discussion"},
    {"Chat", "Enter Chat", "Entrer dans la discussion"}, {"mnuHelp", "Help", "Aide"},
    {"OnlineHelp", "Online Help", "Aide en ligne"}, {"ContractualTimes", "Contractual Times", "Temps contractuels"},
    {"About", "About", "\xc3\x80 propos"}, {"ClearTimes", "Clear Times", "Effacer les temps"},
    {"Save_Times", "Save Times (HTML)", "Enregistrer les temps (HTML)"}, {"lblNumber", "Number", "Num\xc3\xa9ro"},
    {"lblLogin", "Login", "Pseudo"}, {"lblPack", "Pack", "Pack"}, {"lblMod", "Mod", "Mod"},
    {"lblCar", "Car", "Voiture"}, {"lblTyres", "Tires", "Pneus"}, {"lblCountry", "Country", "Pays"},
    {"lblStage", "Stage", "Sp\xc3\xa9\x63iale"}, {"lblDamage", "Damage", "D\xc3\xa9g\xc3\xa2ts"},
    {"lblWeather", "Weather", "M\xc3\xa9t\xc3\xa9o"}, {"lblRallyDate", "Date", "Date"},
    {"lblCountdown", "Countdown", "Compte \xc3\xa0 rebours"}, {"lblRallyName", "Rally", "Rallye"},
    {"lblRallyStage", "Stage", "Sp\xc3\xa9\x63iale"}, {"lblRallyWeather", "Weather", "M\xc3\xa9t\xc3\xa9o"},
    {"cmdCloseSession", "Close Rally", "Fermer le rallye"}, {"cmdClosePublic", "Close Session", "Fermer la session"},
    {"cmdChampionship", "Championship", "Championnat"}, {"cmdPublic", "Public Sessions", "Sessions publiques"},
    {"cmdJump", "Jump", "Saut"}, {"cmdRepair", "Repair", "R\xc3\xa9parer"}, {"cmdHour", "Server Hour", "Heure serveur"},
    {"lblChronoSess", "Session", "Session"}, {"lblChronoRecos", "Free runs", "Reconnaissances"},
    {"lblChronoBest", "Ideal", "Id\xc3\xa9\x61l"}, {"lblKiloTotal", "Total km", "Km total"},
    {"lblKiloAuto", "Car km", "Km voiture"}, {"lblKiloES", "Stage km", "Km sp\xc3\xa9\x63iale"},
    {"lblNight", "Light", "Lumi\xc3\xa8re"}, {"chkCumulDamages", "Activation cumulative damage", "Activer les d\xc3\xa9g\xc3\xa2ts cumul\xc3\xa9s"},
    {"lstTab(1)", "Name", "Nom"}, {"lstTab(2)", "Car", "Voiture"}, {"lstTab(3)", "Mod", "Mod"},
    {"lstTab(4)", "Pack", "Pack"}, {"lstTab(5)", "Stage", "Sp\xc3\xa9\x63iale"}, {"lstTab(6)", "Weather", "M\xc3\xa9t\xc3\xa9o"},
    {"lstTab(7)", "Split1", "Inter1"}, {"lstTab(8)", "Split2", "Inter2"}, {"lstTab(9)", "Time", "Temps"},
    {"lstTab(10)", "%", "%"}, {"lstTab(11)", "Date and Hour", "Date et heure"},
    {"lstTab(12)", "Live Session", "Session live"}, {"lstTab(13)", "#", "#"}, {"lstTab(14)", "Penalty", "P\xc3\xa9nalit\xc3\xa9"},
    {"lstTab(15)", "Status", "Statut"},
};

// lblNumber and lblLogin repeat keys of Interface with the same texts, which is allowed because
// each table becomes its own section.
constexpr Text kIndex[] = {
    {"lblNumber", "Number", "Num\xc3\xa9ro"}, {"lblLogin", "Login", "Pseudo"}, {"lblPassword", "Password", "Mot de passe"},
    {"cmdInscription", "Sign up to", "Inscription \xc3\xa0"}, {"cmdRBR(0)", "Play alone", "Jouer seul"},
    {"cmdRBR(1)", "Public Sessions", "Sessions publiques"}, {"cmdRBR(2)", "Championships", "Championnats"},
    {"cmdProfile", "Profile", "Profil"},
};

// Sign-up form texts; lblLoad, lblPassword and cmdCancel also appear in other tables, each under
// its own section header.
constexpr Text kInscription[] = {
    {"lblLoad", "Loading...", "Chargement..."}, {"lblNumber", "Number", "Num\xc3\xa9ro"}, {"lblLogin", "Login", "Pseudo"},
    {"lblPassword", "Password", "Mot de passe"}, {"lblPassword2", "Confirm password", "Confirmer le mot de passe"},
    {"lblEmail", "Email", "Courriel"}, {"lblNationality", "Nationality", "Nationalit\xc3\xa9"}, {"lblSex", "Sex", "Sexe"},
    {"cmdCancel", "Cancel", "Annuler"}, {"cmdValid", "Validate", "Valider"},
};

// The shortest table, three entries. Its cmdCancel reads Close, unlike the Cancel under
// Inscription and Settings, since each section carries its own values.
constexpr Text kSoftwareUpdate[] = {
    {"lblTitle", "New version", "Nouvelle version"}, {"lblForumLink", "Forum", "Forum"}, {"cmdCancel", "Close", "Fermer"},
};

// Indexed keys such as OptTrans(0), OptTrans(1) and optOnlineTimes(0..2) are separate INI keys,
// one per index, kept in table order.
constexpr Text kSettings[] = {
    {"Title", "Settings", "Param\xc3\xa8tres"}, {"FrameLanguage", "Language", "Langue"}, {"FrameProfile", "Profile", "Profil"},
    {"FrameGMT", "Time zone", "Fuseau horaire"}, {"FrameTransmission", "Transmission", "Transmission"},
    {"FrameTyres", "Tyres", "Pneus"}, {"FrameSound", "Sound", "Son"}, {"FrameDisplay", "Display", "Affichage"},
    {"FrameDebug", "Debug options", "Options de d\xc3\xa9pannage"},
    {"ProBypass", "Auto bypass profile selection", "Passer le choix du profil"}, {"lblSlot", "Slot :", "Emplacement :"},
    {"OptTrans(0)", "Manual", "Manuelle"}, {"OptTrans(1)", "Automatic", "Automatique"},
    {"CheckTyres", "Automatic tyre choice", "Choix automatique des pneus"},
    {"CheckSplit", "Show split times", "Afficher les temps interm\xc3\xa9\x64iaires"},
    {"ChkSound", "Start sound", "Son de d\xc3\xa9part"}, {"lblClosingGame", "Closing the game", "Fermeture du jeu"},
    {"lblPauseMenu", "Pause", "Pause"}, {"lblPauseLoading", "Loading wait", "Attente de chargement"},
    {"cmdResolve", "Unlock", "D\xc3\xa9verrouiller"}, {"cmdCancel", "Cancel", "Annuler"}, {"cmdSave", "Save", "Enregistrer"},
    {"CheckOnlineTimes", "Compare with online times", "Comparer aux temps en ligne"}, {"lblDelay", "Delay", "D\xc3\xa9lai"},
    {"optOnlineTimes(0)", "Best", "Meilleur"}, {"optOnlineTimes(1)", "Average", "Moyenne"},
    {"optOnlineTimes(2)", "Driver", "Pilote"}, {"chkUseChronoManager", "Use personal records", "Utiliser les records personnels"},
    {"chkViewChronoManager", "Show personal records", "Afficher les records personnels"},
};

// Its five view labels match by name the five Cam_ sections that cameraFile() writes. The French
// default text escapes the letters after an escape, as the fr rule requires.
constexpr Text kFieldOfView[] = {
    {"lblBackseat", "Backseat", "Arri\xc3\xa8re"}, {"lblBonnet", "Bonnet", "Capot"}, {"lblBonnet2", "Bonnet 2", "Capot 2"},
    {"lblExternal", "External", "Ext\xc3\xa9rieure"}, {"lblInternal", "Internal", "Int\xc3\xa9rieure"},
    {"default", "default", "d\xc3\xa9\x66\x61ut"}, {"cmdSave", "Save", "Enregistrer"},
};

// The labels carry the key names of RichardBurnsRally.ini as writeGameFiles writes them (XRes,
// YRes, ParticleQuality, RenderQuality), identical in both languages.
constexpr Text kRbrIni[] = {
    {"chkRichardBurnsRallyINI", "RichardBurnsRally.ini", "RichardBurnsRally.ini"}, {"lblXRes", "XRes", "XRes"},
    {"lblYRes", "YRes", "YRes"}, {"lblParticle", "ParticleQuality", "ParticleQuality"},
    {"lblRender", "RenderQuality", "RenderQuality"}, {"default", "default", "d\xc3\xa9\x66\x61ut"},
    {"chkNightModConfig", "Second set for night stages", "Second r\xc3\xa9glage pour la nuit"},
    {"cmdCopy", "Copy", "Copier"}, {"cmdSave", "Save", "Enregistrer"},
};

// Championship window texts; the French time offset label again escapes the hex letters after an
// escape.
constexpr Text kChampionship[] = {
    {"Title", "Championships", "Championnats"}, {"lblOfficialChoice", "Choose a rally", "Choisissez un rallye"},
    {"lblNextHour", "Next start", "Prochain d\xc3\xa9part"}, {"FrameOfficial", "Official rallies", "Rallyes officiels"},
    {"cmdOk", "OK", "OK"}, {"lblLoad", "Loading...", "Chargement..."}, {"cmdRefresh", "Refresh", "Actualiser"},
    {"cmdClose", "Close", "Fermer"}, {"lblTimeOff", "Time offset", "D\xc3\xa9\x63\x61lage horaire"},
};

// Public session window; its cmdPublic reads Enter here, while the same key under Interface reads
// Public Sessions.
constexpr Text kPublic[] = {
    {"Title", "Public Sessions", "Sessions publiques"}, {"FramePublic", "Sessions", "Sessions"},
    {"lblPublicChoice", "Choose a session", "Choisissez une session"},
    {"lblPublicPassword", "Session password", "Mot de passe de la session"}, {"cmdPublic", "Enter", "Entrer"},
    {"lblLoad", "Loading...", "Chargement..."}, {"cmdRefresh", "Refresh", "Actualiser"}, {"cmdClose", "Close", "Fermer"},
};

// The last section written. Its FrameTransmission key reads Car, unlike the same key under
// Settings.
constexpr Text kCarChoice[] = {
    {"Title", "Car choice", "Choix de la voiture"}, {"FrameTransmission", "Car", "Voiture"},
    {"cmdSave", "Save", "Enregistrer"},
};
// clang-format on

struct Section
{
    // Section header written to the file, read as Latin-1.
    const char* name;
    // Points into one of the constexpr tables above, which live for the whole program, so a
    // Section never dangles.
    const Text* texts;
    // Number of entries in texts, always taken from the array's own size by section().
    std::size_t count;
};

// N is deduced from the array type, so a table that grows or shrinks never needs a count kept in
// step by hand.
template <std::size_t N> constexpr Section section(const char* name, const Text (&texts)[N])
{
    return Section{name, texts, N};
}

QByteArray languageFile(bool french)
{
    // The order of this array is the order of the sections in the file.
    const Section sections[] = {
        section("Messages", kMessages),
        section("Interface", kInterface),
        section("Index", kIndex),
        section("Inscription", kInscription),
        section("SoftwareUpdate", kSoftwareUpdate),
        section("Settings", kSettings),
        section("FieldOfView", kFieldOfView),
        section("RBRini", kRbrIni),
        section("Championship", kChampionship),
        section("Public", kPublic),
        section("CarChoice", kCarChoice),
    };
    IniText ini;
    // Each section header is followed by all its keys before the next header starts, so every key
    // lands under the section of its own table.
    for (const Section& s : sections) {
        ini.section(QString::fromLatin1(s.name));
        for (std::size_t i = 0; i < s.count; ++i) {
            const Text& t = s.texts[i];
            // Only the value column changes between the two languages; keys are the same in both
            // files.
            ini.key(QString::fromLatin1(t.key), QString::fromUtf8(french ? t.fr : t.en));
        }
    }
    // One encoding pass for the whole file, done by IniText.
    return ini.bytes();
}

} // namespace

QByteArray englishLanguageFile()
{
    // Takes the en column of every table.
    return languageFile(false);
}

QByteArray frenchLanguageFile()
{
    // Takes the fr column of every table.
    return languageFile(true);
}

} // namespace standin
