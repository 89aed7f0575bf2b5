/*
 * Returns the folder strings that the build supplies to this file as the TARN_TEST_*_VALUE macros.
 */
#include "test_paths.h"

namespace tarn::test {

const char* ProgramDirPath() { return TARN_TEST_PROGRAM_DIR_VALUE; }
const char* SourceDirPath() { return TARN_TEST_SOURCE_DIR_VALUE; }
const char* BinaryDirPath() { return TARN_TEST_BINARY_DIR_VALUE; }
const char* DiscsDirPath() { return TARN_TEST_DISCS_DIR_VALUE; }

}  // namespace tarn::test
