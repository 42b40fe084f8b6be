#pragma once
// Assignment to an array element: the statement's target word names a BYTE
// or WORD array and the cursor stands before its "[index]".
#include <string>

void AssignToArrayElement(const std::string& word);
