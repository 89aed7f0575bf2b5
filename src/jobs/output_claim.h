#pragma once
// The exclusive claim of a job's output name, and the temporary files the
// job writes beside it.
//
// A job claims its final name NAME (by the unique-name rule) by creating the
// claim file ".NAME.tarn.part" exclusively in the output folder, locked for
// as long as the claim lives. Another process or window that wants the same
// name finds the claim file and moves on to the next name, so two jobs never
// pick the same one. Every file of the job is written under a temporary name
// ".NAME.tarn-TAG.part" and moved to its final name only when complete,
// without replacing a file that is there. A claim file that nobody holds
// locked any more is the leftover of a run that ended abruptly: the next
// claim of that name removes it together with its temporary files, and
// nothing else.
#include <functional>
#include <string>
#include <vector>

namespace tarn {

class OutputClaim {
 public:
  // The side files that belong to a candidate name (its HTML page, its
  // thumbnail); a candidate is free only when they are free too.
  using SideNames = std::function<std::vector<std::string>(const std::string& candidate)>;

  OutputClaim() = default;
  ~OutputClaim();  // Release()
  OutputClaim(const OutputClaim&) = delete;
  OutputClaim& operator=(const OutputClaim&) = delete;

  // Claims the first name of the unique-name rule from `desired` on whose
  // file and side files do not exist and whose claim file this process
  // creates. False, with the reason in *problem, when the folder cannot take
  // a file.
  bool Claim(const std::string& desired, const SideNames& sideNames, std::string* problem);
  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }  // the claimed final name

  // The temporary name of one part of the job: ".NAME.tarn-TAG.part" in the
  // output folder.
  std::string TempPath(const std::string& tag) const;

  // Removes the claim file and every temporary file of the claim that is
  // still there; the final files stay.
  void Release();

  // The claim file's name for a final name.
  static std::string ClaimFilePath(const std::string& finalPath);

 private:
  bool TryTake(const std::string& candidate, std::string* problem, bool* failed);

  std::string path_;
  int fd_ = -1;
};

// Moves a finished temporary file to `finalPath` without replacing a file
// there (errno EEXIST then). False when the move failed; the temporary file
// stays.
bool MoveIntoPlace(const std::string& temp, const std::string& finalPath);

}  // namespace tarn
