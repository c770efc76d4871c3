#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The program's general helpers: texts, numbers and checks; dates; the device, network and
// system; digests, hex texts and the DES cipher. Stateless; every helper may run on any
// thread unless its comment says otherwise.
//
// Texts are UTF-8; lengths and positions count UTF-16 code units. A missing text is the
// empty text; a missing value (or a JSON null) is a null fd::Value.
class IMUtility {
public:
    // ---- Texts

    // True only for the empty text (a text of spaces is not empty).
    static bool stringIsNull(std::string_view text);
    // Whether the whole contains the part, ignoring case; false for an empty part.
    static bool ifInvolveStrOrignString(std::string_view part, std::string_view whole);
    // Without white space (spaces, tabs) at both ends; line breaks stay.
    static std::string trimSpace(std::string_view text);
    // Without any U+0020.
    static std::string trimAllSpaceString(std::string_view text);
    // Without leading / trailing U+0020.
    static std::string trimLeftSpaceString(std::string_view text);
    static std::string trimRightSpaceString(std::string_view text);
    // The first n code units, or the whole text when it is not longer.
    static std::string subStringLength(std::string_view text, size_t n);
    // Code units from location on, at most length of them; "" for a location past the end.
    static std::string subStringWithRangeRange(std::string_view text, size_t location, size_t length);
    // The characters in reverse order (surrogate pairs are kept together).
    static std::string reverseString(std::string_view text);
    // The number of non-zero bytes of the text in UTF-16: 1 for a Latin letter, 2 for most
    // Chinese characters.
    static int convertToInt(std::string_view text);

    // ---- Values from server replies

    // "" for null; otherwise the value's description (a text as is, 5 as "5").
    static std::string convertToString(const fd::Value& value);
    // False for null; otherwise the value's boolean reading.
    static bool convertToBool(const fd::Value& value);
    // Null for null; otherwise the value itself.
    static fd::Value convertToNumber(const fd::Value& value);
    static fd::Value convertToNumberDefaultValue(const fd::Value& value, int64_t defaultValue);

    // ---- Numbers

    // Hexadecimal digits accumulated in 32 bits; any other character counts 48.
    static int32_t getIntegerFromString(std::string_view text);
    // The whole text is one integer (optional sign), white space around allowed.
    static bool isPureInt(std::string_view text);
    // The whole text is one decimal number (sign, point, exponent), white space around allowed.
    static bool isPureFloat(std::string_view text);
    // The text's number (an integer when it reads as one); null when it does not read.
    static fd::Value stringToNumber(std::string_view text);
    // The number when the text is a pure integer or decimal, else the text.
    static fd::Value parseStringToNumber(std::string_view text);
    // Without decimals (half-even); "" for a value that is no number.
    static std::string numberToString(const fd::Value& number);
    // Exactly n decimals, at least one integer digit.
    static std::string numberToStringFractionDigits(const fd::Value& number, int fractionDigits);
    // A decimal text cut or padded to n decimals; "<text>.00" when it has no point.
    static std::string changeFloatZeroLength(std::string_view text, int n);
    // "1023 Bytes", "1 K", "1.5 M", "1.0 G" (one decimal digit, cut).
    static std::string stringForAllFileSize(uint64_t size);

    // ---- Checks (whole-text regular expressions)

    static bool validateMobile(std::string_view text);
    static bool validateTesselMobile(std::string_view text);
    static bool validateEmail(std::string_view text);

    // ---- Dates (seconds since 1970)

    // Style 0 "yyyy-MM-dd HH:mm:ss", 1 "yyyy-MM-dd", 2 "HH:mm", 3 "yyyyMMddHHmmss",
    // 4 "yyyy-MM-dd HH:mm", any other "yyyy-MM-dd".
    static const char* patternForDateFormatterStyle(int style);
    // Formatted in China time (UTC+8).
    static std::string stringFromDateForDateFormatterStyle(double date, int style);
    // Read in the device's zone.
    static std::optional<double> NSStringDateToNSDateForDateFormatterStyle(std::string_view text, int style);
    // Now as "yyyyMMddHHmmss".
    static std::string generateTimestamp();
    // "星期日" .. "星期六".
    static std::string weekWithDate(double date);
    static bool isToday(double date);
    static bool thisYear(double date);
    // "HH:mm" today, "MM-dd" this year, else "yyyy-MM-dd".
    static std::string formatDateOrTime(double date);
    // How long ago / how long until a compact time "yyyyMMddHHmmss..." is.
    static std::string intervalTimeAgo(std::string_view compactTime);
    static std::string intervalSinceNow(std::string_view compactTime);
    // A date read from the value's text by its length (China time); now for a text shorter
    // than 8 characters; nullopt for null or a text that does not read.
    static std::optional<double> convertToDate(const fd::Value& value);
    // The first characters (as many as the pattern has) read with the pattern in UTC;
    // now when the text is shorter than the pattern.
    static std::optional<double> convertToDateForDateFormatter(const fd::Value& value, std::string_view pattern);

    // ---- Digests, hex texts and the cipher

    // 32 upper-case hex digits of the MD5 of the text's bytes; "" stays "".
    static std::string md5(std::string_view text);
    // MD5 of a file's contents; nullopt when it cannot be opened.
    static std::optional<std::string> file_md5(const std::string& path);
    // Two lower-case hex digits per byte.
    static std::string hexStrFromBytes(std::string_view bytes);
    // The bytes of a hex text, always followed by one zero byte; a pair that is not
    // hexadecimal gives 0, a last odd character is ignored.
    static std::string hexStrToBytes(std::string_view hex);
    // Percent-encoded UTF-8; only letters, digits and -._~ stay as they are.
    static std::string URLEncode(std::string_view text);
    // The picture name in a picture URL: after the last "/", before the first ".".
    static std::string getMD5FromUrl(std::string_view url);
    // Single DES, ECB, PKCS#7 padding, the first 8 key bytes. nullopt when the cipher fails
    // (a key shorter than 8 bytes, bad padding or length).
    static std::optional<std::string> DesEncryptWithKeyData(std::string_view key, std::string_view data);
    static std::optional<std::string> DesDecryptWithKeyData(std::string_view key, std::string_view data);

    // ---- Device, network and system

    // The readable model name of the hardware code ("iPhone 6Plus"); unknown codes as they are.
    static std::string getMobileModel();
    static std::string modelNameForHardwareCode(const std::string& code);
    static std::string getMobileModelCode();
    static std::string getMobileOriginalModel();
    static std::string getIOSVersion();
    // Total size of the file system holding the documents, in GiB.
    static float getMobileStroageSize();
    // "<width>x<height>" of the main screen in pixels.
    static std::string getMobileScreenPixelString();
    // The installation's id, made once and kept in the user defaults under "zp-appUUID".
    static std::string appUID();
    // "en0"'s link-level address as 12 upper-case hex digits; nullopt (with a line on
    // standard output) when there is none.
    static std::optional<std::string> macaddress();
    // md5 of the hardware address followed by the bundle identifier.
    static std::string getDeviceUid();
    // 0 not reachable, 1 Wi-Fi, 2 mobile network.
    static int judgeNetWorkState();
    // Plays the bundle's sound once; nothing when it does not exist. Main thread.
    static void playSoundForResourceType(const std::string& name, const std::string& type);
    // The message alert by the user's switches in force now: the "msg.mp3" sound, the vibration.
    // The caller passes the local settings' current phone state.
    static void notifySoundOrVibrate(bool sound, bool vibrate);
    // Schedules a local reminder carrying {"imLocalNotification": name} when name is not empty.
    static void addLocalNotificationByNameAlertContentAfterDelay(const std::string& name,
                                                                 const std::string& alertContent, double delay);
    // Cancels every scheduled reminder carrying that name.
    static void removeNotificationByName(const std::string& name);
    // Whether the user allows the app any kind of notification.
    static bool pushNotifyIsOpened();
    // Replaces "VivaDed.sqlite" in the documents by the bundle's copy; false when the file was
    // missing, could not be removed, or the copy failed.
    static bool removeSqliteFile();

    static constexpr const char* kAppUUIDKey = "zp-appUUID";
    static constexpr const char* kLocalNotificationKey = "imLocalNotification";
};
