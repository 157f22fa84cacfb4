// The table of tabulated space-group settings (SPGR_INFO).
#pragma once
