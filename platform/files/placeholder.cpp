// Placeholder until the file adapter lands.
