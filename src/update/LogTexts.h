// Every text the update log is written with. Readers of the log (support staff,
// the platform's tools, the tests) match these lines as they stand: the odd
// spellings ("VerSion Supprot", "Toatl", "Excu", "Commond") are the log's
// established wording, kept byte for byte on purpose.
#pragma once

#include <cstddef>

namespace update::logtext {

// The tag between the time and the message of every line.
inline constexpr wchar_t kModuleTag[] = L"UpdateModule";
// Ends the story of one update run.
inline constexpr wchar_t kSeparatorLine[] = L"=====================";

// The version text of a file without version information.
inline constexpr wchar_t kNoVersionInfo[] = L"None VerSion Supprot";

// The check.
inline constexpr wchar_t kHttpStatus[] = L"Http QueryInfoStatusCode:%ld";
inline constexpr wchar_t kCheckAnswer[] = L"Server response check version msg:";
inline constexpr wchar_t kFinishUpdate[] = L"Finish Update.";
// A game was chosen and the check had not answered within the time a choice
// may wait: the game starts, the run ends without an update.
inline constexpr wchar_t kCheckGivenUp[] = L"Check version given up: the game starts without waiting for the answer.";

// The download.
inline constexpr wchar_t kStartDownload[] = L"ExcuUpdate,URL=";
inline constexpr wchar_t kContentLength[] = L"Content length:%ld";
inline constexpr wchar_t kAlreadyComplete[] = L"ERROR!Before download dwFileSize == dwToatlSize,exit";
inline constexpr wchar_t kDownloadSize[] = L"Finish download,file size=%ld";
inline constexpr wchar_t kDownloadMd5[] = L"Finish download,file md5=";
inline constexpr wchar_t kDownloadException[] = L"Try Download File Exception";
inline constexpr wchar_t kRefused[] = L"Update file refused:";
inline constexpr wchar_t kRefusedTooLarge[] = L"the announced size is too large";
// A Content-Length header that is no decimal number of bytes: the answer's
// framing cannot be trusted, and nothing of it is read.
inline constexpr wchar_t kRefusedLengthUnreadable[] = L"the announced size is not a number";
inline constexpr wchar_t kRefusedTooLong[] = L"more bytes than announced";
inline constexpr wchar_t kRefusedOverCap[] = L"the download is larger than an update can be";
inline constexpr wchar_t kFailedStatus[] = L"the server answered %ld";
inline constexpr wchar_t kFailedTempFile[] = L"the temporary file cannot be written";
inline constexpr wchar_t kFailedNothingNew[] = L"nothing was downloaded";
inline constexpr wchar_t kFailedIncomplete[] = L"the download is incomplete";
inline constexpr wchar_t kFailedBrokenOff[] = L"the download broke off";
// Less than kSlowDownloadBytes came in kSlowDownloadMs (update/DownloadPace.h).
inline constexpr wchar_t kFailedTooSlow[] = L"the download was too slow (less than 1 KiB in 30 s)";
// The signature's answer ended before the length it announced.
inline constexpr wchar_t kFailedSignatureCut[] = L"the signature's download is incomplete";
// The finished download could not be held open against changes for its checks.
inline constexpr wchar_t kFailedHold[] = L"the downloaded file cannot be held for its checks";
// A 304 to a request that asked no condition.
inline constexpr wchar_t kFailedNotModified[] = L"the server answered 304 to a plain request";
inline constexpr wchar_t kFailedStopped[] = L"the player closed the client during the update";
inline constexpr wchar_t kFailedHandOver[] = L"the finisher cannot be started: ";

// The code signature's refusals (a signed running client), each after kRefused.
inline constexpr wchar_t kRefusedOwnSignatureUnreadable[] = L"the running program's signature cannot be read";
inline constexpr wchar_t kRefusedNotSigned[] = L"the file is not signed";
inline constexpr wchar_t kRefusedSignatureUnreadable[] = L"the file's signature cannot be read";
// Followed by the download signer's subject (X.500 text) and a closing quote.
inline constexpr wchar_t kRefusedOtherPublisher[] = L"the file is signed by another publisher: \"";
// Followed by WinVerifyTrust's status as 0x%08lx and a closing parenthesis.
inline constexpr wchar_t kRefusedSignatureNotValid[] = L"the file's signature is not valid (";
// Followed by WinVerifyTrust's status as 0x%08lx and a closing parenthesis.
inline constexpr wchar_t kRefusedRevoked[] = L"the file's certificate has been revoked (";

// The file the checks refused last, asked for again with its validators: the
// server answered 304, so it is the same file and is not downloaded again;
// followed by the reason it was refused for.
inline constexpr wchar_t kNotDownloadedAgain[] = L"Update file not downloaded again, refused before:";
// The server sent the file again, and its SHA-256 is that of the file refused
// last: it is not checked or installed again; followed by the reason.
inline constexpr wchar_t kNotInstalledAgain[] = L"Update file not installed again, refused before:";
// Another launcher of the same player is running an update: this one neither
// asks nor downloads, and its login goes on.
inline constexpr wchar_t kUpdateAlreadyRunning[] = L"Update already running in another launcher: none started here.";

// The checks of update/Verify.h that could not read the download: the file is
// not at fault, and the refusal is not remembered.
inline constexpr wchar_t kFileCannotBeOpened[] = L"the file cannot be opened";
inline constexpr wchar_t kFileCannotBeRead[] = L"the file cannot be read";

// The system could not learn whether the file's code-signing certificate was
// revoked (its revocation servers out of reach): the file is taken on its
// update-key signature and an otherwise sound chain. Followed by the status as
// 0x%08lx and ")".
inline constexpr wchar_t kRevocationUnknown[] =
    L"Update file certificate's revocation could not be checked, taken on the update key's signature (";

// The update key's signature (update/UpdateSignature.h), fetched after the file
// and checked before anything else. A signature that cannot be fetched for a
// network failure ends the run as kFailedBrokenOff; these are its refusals.
inline constexpr wchar_t kSignatureVerified[] = L"Update signature verified,key id=";
inline constexpr wchar_t kSignatureMissing[] = L"the file has no signature (the server answered %ld)";
inline constexpr wchar_t kSignatureTooLarge[] = L"the signature is too large";
// Followed by the damaged part and ")".
inline constexpr wchar_t kSignatureDamaged[] = L"the signature is damaged (";
inline constexpr wchar_t kSignaturePartUntrusted[] = L"untrusted comment";
inline constexpr wchar_t kSignaturePartSignature[] = L"signature line";
inline constexpr wchar_t kSignaturePartTrusted[] = L"trusted comment";
inline constexpr wchar_t kSignaturePartGlobal[] = L"global signature";
inline constexpr wchar_t kSignaturePartEnd[] = L"text after the signature";
inline constexpr wchar_t kSignatureAlgorithm[] = L"the signature's algorithm is unknown";
// Followed by the key id and ")".
inline constexpr wchar_t kSignatureOtherKey[] = L"the signature is by another key (";
inline constexpr wchar_t kSignatureWrongFile[] = L"the signature is not that of this file";
inline constexpr wchar_t kSignatureCommentAltered[] = L"the signature's trusted comment is not the one signed";
inline constexpr wchar_t kSignatureUnreadable[] = L"the file cannot be read to check its signature";
inline constexpr wchar_t kSignatureNoKeys[] = L"the client carries no update key";
// A legacy ("Ed") signature signs the whole file, which would have to be read
// into memory: it is taken only for files up to kMaxLegacySignedSize.
inline constexpr wchar_t kSignatureLegacyTooLarge[] = L"the legacy signature form is refused for a file this large";

// The finisher.
inline constexpr wchar_t kInstalledMd5[] = L"Finish download,current file md5=";
inline constexpr wchar_t kUpdateSuccess[] = L"Update success.Current Version:";
inline constexpr wchar_t kUpdateFailure[] = L"Update failure.Error Code:%ld";
inline constexpr wchar_t kFinisherException[] = L"Try Commond -d Exception";
// The installed copy was replaced but could not be started (a policy or an
// antivirus refusing the new file): the finisher goes on as the launcher.
inline constexpr wchar_t kStartFailure[] = L"Update start failure.Error Code:%ld";

// The installation, when the running executable could not be put in place of
// the installed one.
inline constexpr wchar_t kInstallCopyFailure[] = L"Install copy failure.Error Code:%ld";

// The longest part of an error text the log keeps.
inline constexpr size_t kMaxErrorText = 255;

} // namespace update::logtext
