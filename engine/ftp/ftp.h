// FTP: one connection to an FTP server with directory changes, listing, upload, deletion,
// and downloads at once or piece by piece with a progress percentage.
//
// Nothing here raises a runtime error: a failure sets the failure flag (GetFtpFailure, which
// reading clears) and keeps the text of the first failure since then (GetFtpError). Text
// results follow the engine's convention: pass back the text returned last (or nullptr).
#pragma once

namespace nk {

// Logs in to server ("host" or "host:port"; port 21 by default) in passive mode. Does
// nothing while connected. window flag 1: in full-screen mode, get the window out of the
// way of a dial-up prompt (there is none on this platform).
void FtpConnect(const char* server, const char* user, const char* password);
// The same.
void FtpConnect(const char* server, const char* user, const char* password, int windowFlag);
// Closes the connection (and abandons a download, deleting its partial file).
void FtpDisconnect();
void FtpDisconnect(int hangUp);         // the same (there is no dial-up line to hang up)
void FtpSetDir(const char* directory);  // changes the server directory
// Uploads the local file under the same name into the current server directory.
void FtpPutFile(const char* localFile);
// Downloads into the local file (replacing it); with progressive 1 only starts the download,
// which FtpProceed then moves on piece by piece.
void FtpGetFile(const char* remoteFile, const char* localFile);
void FtpGetFile(const char* remoteFile, const char* localFile, int progressive);  // the same
void FtpDeleteFile(const char* remoteFile);  // deletes the file on the server
// Steps through the current server directory (GetFtpFileName/Type/Size).
void FtpFindFirst();
void FtpFindNext();  // the next entry
// Moves the next piece (up to 3 KB) of a progressive download; a download that has not
// grown for 10 seconds is abandoned.
void FtpProceed();
// Abandons the progressive download and deletes its partial local file.
void FtpTerminate();

int GetFtpStatus();                    // 1 while connected
int GetFtpFailure();                   // 1 after a failure; reading clears it
char* GetFtpError(char* previous);     // the server's text of the first failure
char* GetFtpDir(char* previous);       // always ""
char* GetFtpFileName(char* previous);  // the current entry's name
int GetFtpFileType();                  // -1 none (the search ended), 0 file, 1 directory
int GetFtpFileSize();                  // the current entry's size in bytes
int GetFtpProgress();                  // percent of a progressive download, -1 when there is none

}  // namespace nk
