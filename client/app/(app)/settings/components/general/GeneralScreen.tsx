// The seller record's fields the rest of the client prints and computes with; each change is written
// at once and its answer replaces the session's seller.
import { BusinessDetails } from './BusinessDetails';
import { ContactDetails } from './ContactDetails';
import { OrderIdFormat, OrderProcessing, TaxCompliance } from './OrderSettings';
import { SocialLinks } from './SocialLinks';
import { StoreDefaults } from './StoreDefaults';

export function GeneralScreen() {
  return (
    <div>
      <BusinessDetails />
      <ContactDetails />
      <StoreDefaults />
      <OrderIdFormat />
      <TaxCompliance />
      <OrderProcessing />
      <SocialLinks />
    </div>
  );
}
