// Every screen takes its money rules from here.
export * from './cents';
export * from './pricing';
