! Expected control-file lines of the phase groups and closing blocks, written with the
! formats of the layout from the values the tests give the model (single precision).
! gfortran -ffree-line-length-none rcf_lines.f90 -o /tmp/rcf_lines && (cd tests/refinement/output/data/rcf_blocks && /tmp/rcf_lines)
program rcf_lines
  implicit none
  real :: v(400), c(400), f(8), fc(8), others, cell(6)
  integer :: s, k, slot(24)
  character(len=256) :: line
  character(len=20) :: cell_a, x_fe1
  do s = 1, 400
     v(s) = 0.001 * real(mod(s, 300)) + 0.1
     c(s) = real(10 * s + 1)
  end do
  v(17) = 0.0
  cell_a = 'Cell_A_ph1_pat1'
  x_fe1 = 'X_Fe1'
  cell = (/ 5.1, 6.2, 7.3, 91.0, 95.5, 92.0 /)
  do k = 1, 24
     if (k <= 5) then
        slot(k) = k
     else if (k == 6) then
        slot(k) = 12
     else if (k <= 21) then
        slot(k) = k + 13
     else
        slot(k) = k + 14
     end if
  end do

  ! Integrated intensities, eight twin domains, Ext-Model 2, no cell text.
  open(10, file='integrated_domains.txt', status='replace')
  write(10,'(a,i3)') '!-------> Scale, Extinction and  Cell Parameters for Pattern #', 1
  write(10,'(a)') '!  Scale Factor + Domain Fractions '
  write(line,'(a,5(a,i1))') '!    Scale   ', ('        Dom', k, k = 1, 5)
  write(10,'(a)') trim(line)
  others = 0.0
  do k = 1, 7
     f(k) = v(slot(k + 1))
     fc(k) = c(slot(k + 1))
     others = others + f(k)
  end do
  f(8) = 1.0 - others
  write(10,'(1x,g12.4,5f12.6,/,1x,6f12.2)') v(1), f(1:5), c(1), fc(1:5)
  write(line,'(a,7(a,i2))') '!', ('       Dom', k, k = 6, 8)
  write(10,'(a)') trim(line)
  write(10,'(1x,7f12.6)') f(6:8)
  write(10,'(1x,6f12.2)') fc(6:7)
  write(10,'(a)') '!  Extinction Parameters '
  write(10,'(a,a)') '! Ext1       Ext2       Ext3       Ext4', '       Ext5       Ext6       Ext7   Ext-Model'
  write(10,'(7g11.4,i4,/,7f11.2)') v(13:19), 2, c(13:19)
  write(10,'(a,a)') '!     a          b         c        alpha', '      beta       gamma      #Cell Info'
  write(10,'(6f11.6,3x,a,/,6f11.5)') cell, '', (0.0, k = 1, 6)
  write(10,'(a)') '! x-Lambda/2  +          Not yet used parameters'
  write(10,'(5f12.5,/,5f12.2)') v(35:39), c(35:39)
  close(10)

  ! Rigid body: TLS lines and the special reflections of pattern 1 (constant wavelength) and
  ! of pattern 2 (time of flight); the further parameters take slots 98 to 100.
  open(10, file='rigid_body_tls_special.txt', status='replace')
  write(10,'(a)') '! TLS parameters: '
  do k = 1, 3
     write(line,'(a,i1,a)') 'T', k, '_RB'
     write(10,'(a,f14.6,f14.6)') line(1:14), v(97 + k), c(97 + k)
  end do
  write(10,'(a)') '! Special reflections: '
  write(10,'(a)') '!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift    Del_U/sig1      Code     Del_Y/gam2     Code'
  write(10,'(3i4,i5,g13.5,f12.3,4(f12.5,f12.3))') 1, 0, 0, 0, (v(s), c(s), s = 101, 105)
  write(10,'(3i4,i5,g13.5,f12.3,4(f12.5,f12.3))') 1, 1, -2, 0, (v(s), c(s), s = 106, 110)
  close(10)
  open(10, file='rigid_body_tof_special.txt', status='replace')
  write(10,'(a)') '! Special reflections: '
  write(10,'(a)') '!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift    Del_U/sig1      Code     Del_Y/gam2     Code'
  write(10,'(3i4,i5,2f12.3,4(f12.5,f12.3))') 0, 0, 3, 0, (v(s), c(s), s = 101, 105)
  close(10)

  ! Magnetic phase: one vector given (its opposite added), chiral fractions of both patterns,
  ! one soft constraint of each kind.
  open(10, file='magnetic_tail.txt', status='replace')
  write(10,'(a)') '! Propagation vectors: '
  write(10,'(3f12.7,10x,a,i2)') 0.1, 0.2, 0.3, 'Propagation Vector ', 1
  write(10,'(3f12.6)') 0.0, 21.0, 0.0
  do k = 1, 2
     write(10,'(a)') '! Chiral fraction + code'
     write(10,'(2f14.5)') v(39), c(39)
  end do
  write(10,'(a)') '! Soft distance constraints:'
  write(10,'(2(a,1x),i3,5(1x,f10.5))') 'Fe1 ', 'O1  ', 1, 0.0, 1.0, 0.0, 2.015, 0.01
  write(10,'(a)') '! Soft angle constraints:'
  write(10,'(3(a,1x),i3,i4,2(1x,3f7.4),f7.2,f5.2)') 'O1  ', 'Fe1 ', 'O2  ', 1, -2, 0.0, 0.0, 0.0, 0.5, 0.0, -1.0, &
       90.5, 0.5
  write(10,'(a)') '! Soft moment constraints:'
  write(10,'(a2,f8.3,f8.5)') 'Fe', 4.5, 0.01
  close(10)

  ! Shift rules, selective size rules and the additional shape line of the Npr 11 case.
  open(10, file='shift_and_size_rules.txt', status='replace')
  write(10,'(a)') '!   Shift1    Shift2    Shift3    ModS'
  write(10,'(3F10.5,i8/3F10.2)') v(38:40), -3, c(38:40)
  write(10,'(a)') '! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code '
  write(10,'((13x,5i7,f12.5,f10.3))') 1, 0, 0, 2, 1, v(64), c(64)
  write(10,'((13x,5i7,f12.5,f10.3))') 0, 1, 0, 2, 0, v(65), c(65)
  write(10,'((13x,5i7,f12.5,f10.3))') 1, 1, 1, 3, 1, v(66), c(66)
  write(10,'(a)') '! Selective Size-Broadening:'
  write(10,'(a)') '! hkl cond.      (n1.h + n2.k + n3.l=n n4 +/- n5)   Size-par      Code'
  write(10,'((3i3,4x,5f7.2,f12.5,f10.3))') 1, 0, 0, 1.0, 0.0, 0.0, 2.0, 1.0, v(51), c(51)
  write(10,'((3i3,4x,5f7.2,f12.5,f10.3))') 0, 0, 1, 0.0, 0.0, 1.0, 2.0, 0.0, v(52), c(52)
  close(10)

  open(10, file='shape_line.txt', status='replace')
  write(10,'(a)') '!Additional shape parameters'
  write(10,"(2(F10.5,F8.2),'            Shape: Shp1 CShp1 & Shp2 CShp2')") v(41), c(41), v(42), c(42)
  close(10)

  ! Time of flight, Npr 10, resolution values (not lists): instrumental values plus the
  ! phase's shifts.
  open(10, file='tof_resolution_lines.txt', status='replace')
  write(10,'(a,f10.3,2f11.3,a)') '!', 10.0 + v(3), 20.0 + v(4), 30.0 + v(5), ' <- Instr. par. + shifts. Only shifts are refined'
  write(10,'(a,f9.3,2f10.3,a)') '!', 1.0 + v(46), 2.0 + v(47), 3.0 + v(48), ' <- Instr. par. + shifts. Only shifts are refined'
  write(10,'(a,4f12.6,a)') '!  Instr. par. + shifts:', 0.01 + v(14), 0.02 + v(35), 0.03 + v(36), 0.04 + v(37), ' <- Only shifts are refined'
  write(10,'(a,4f12.6,a)') '!  Instr. par. + shifts:', 0.05 + v(60), 0.06 + v(61), 0.07 + v(62), 0.08 + v(63), ' <- Only shifts are refined'
  close(10)

  ! Closing blocks of a simulated-annealing job.
  open(10, file='closing_annealing.txt', status='replace')
  write(10,'(a)') '! Limits for selected parameters (+ steps & BoundCond for SA):'
  write(10,'(i4,3f12.4,i4,2x,a)') 7, 4.9, 5.3, -0.001, 1, cell_a
  write(10,'(i4,3f12.4,i4,2x,a)') 3, -0.5, 0.5, 0.02, 0, x_fe1
  write(10,'(a)') '!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random'
  write(10,'(f9.5,f9.4,f9.5,3i9,i13)') 10.0, 0.9, -0.2, 100, 5, 0, 12345
  write(10,'(a)') '! NCyclM   Nsolu Num_Ref Nscalef  NAlgor'
  write(10,'(5i8)') 10, 1, 200, 1, 0
  write(10,'(a)') '! ISwap     Var-Real/Imag'
  write(10,'(2i8)') 0, 0
  write(10,'(a,i2,a)') '!  Set of ', 2, ' linear restraints:'
  write(10,'(a)') '!  Identifier, number of coeff., value, sigma / List of coeff & Parameters '
  write(10,'(a,i3,2f16.6,a,f16.6)') 'SUMOCC  ', 3, 1.0, 0.001, '          -> Current calculated value: ', 0.998
  write(10,'(10(f8.4,i3,1x))') 1.0, 5, 1.0, 6, -0.5, 9
  write(10,'(a,i3,2f16.6,a,f16.6)') 'EMPTY   ', 0, 0.0, 1.0, '          -> Current calculated value: ', 0.0
  write(10,'(10(f8.4,i3,1x))') 0.0, 0
  write(10,'(a)') '!  2Th1/TOF1    2Th2/TOF2  Pattern to plot'
  write(10,'(2f12.3,i8)') 10.0, 120.0, 1
  close(10)

  ! Closing blocks of a single-crystal calculation with a UB matrix (|Cry| above 2: limits
  ! with steps and boundary conditions).
  open(10, file='closing_single_crystal.txt', status='replace')
  write(10,'(a)') '! Limits for selected parameters (+ steps & BoundCond for SA):'
  write(10,'(i4,3f12.4,i4,2x,a)') 3, -0.5, 0.5, 0.3, 2, x_fe1
  write(10,'(a)') '! Parameters for Single X-tal calculations'
  write(10,'(a)') '! Lambda   itypd    ipow    Polarp    Polarm  UB_mat'
  write(10,'(f8.4,2i8,2f10.5,i5)') 0.8302, 2, 0, 0.95, -0.9, 1
  write(10,'(a)') '! UB_matrix'
  write(10,'(3f12.6)') 0.1, 0.0, 0.02
  write(10,'(3f12.6)') 0.0, 0.15, 0.0
  write(10,'(3f12.6)') -0.01, 0.0, 0.2
  close(10)

  ! Limits of a Monte Carlo job: the short form, step and condition not written.
  open(10, file='closing_monte_carlo.txt', status='replace')
  write(10,'(a)') '! Limits for selected parameters :'
  write(10,'(i4,3f12.4,i4,2x,a)') 7, 4.9, 5.3, 0.0, 0, cell_a
  write(10,'(i4,3f12.4,i4,2x,a)') 3, -0.5, 0.5, 0.0, 0, x_fe1
  write(10,'(a)') '! Nconfg   Nsolu  Num_Ref  Nscalef'
  write(10,'(4i8)') 5000, 3, 120, 2
  close(10)

  ! The annealing lines of the control-file editor's build.
  open(10, file='closing_editor_annealing.txt', status='replace')
  write(10,'(a)') '! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random'
  write(10,'(3f8.3,3i9,i13)') 10.0, 0.9, -0.2, 100, 5, 0, 12345
  close(10)
end program rcf_lines
