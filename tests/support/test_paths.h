#ifndef TARN_TESTS_SUPPORT_TEST_PATHS_H
#define TARN_TESTS_SUPPORT_TEST_PATHS_H

// The folders a test works with: the build's program folder, the source
// tree, the build tree and the authored test discs (each ending in "/").
// They are compiled into the test support library alone, so no test's own
// object depends on where the tree lies and a compiler cache serves the
// tests of one clone to the next.
namespace tarn::test {
const char* ProgramDirPath();
const char* SourceDirPath();
const char* BinaryDirPath();
const char* DiscsDirPath();
}  // namespace tarn::test

#define TARN_TEST_PROGRAM_DIR (::tarn::test::ProgramDirPath())
#define TARN_TEST_SOURCE_DIR (::tarn::test::SourceDirPath())
#define TARN_TEST_BINARY_DIR (::tarn::test::BinaryDirPath())
#define TARN_TEST_DISCS_DIR (::tarn::test::DiscsDirPath())

#endif  // TARN_TESTS_SUPPORT_TEST_PATHS_H
