@ bogus_first
